// Random version-4 UUIDs in their lower-case 36-character form. `crypto.randomUUID` only
// exists in secure contexts; a collaborator's page served over plain HTTP on the local
// network is not one, so the same form is then built from `crypto.getRandomValues`, which
// every context has.

/** A UUID v4 text from 16 random bytes (the version and variant bits are set here). */
export function uuidDepuisOctets(octets: Uint8Array): string {
  if (octets.length !== 16) throw new Error('Un UUID demande 16 octets aléatoires.');
  const b = Uint8Array.from(octets);
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const hex = Array.from(b, (o) => o.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** A UUID built from the secure random source, without `crypto.randomUUID`. */
export function uuidParOctetsAleatoires(): string {
  return uuidDepuisOctets(crypto.getRandomValues(new Uint8Array(16)));
}

/** A fresh random UUID (record ids, `op_uuid`, account ids, journal entry ids). */
export function nouvelUuid(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return uuidParOctetsAleatoires();
}
