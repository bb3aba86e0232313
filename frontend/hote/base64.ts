// Bytes and text to standard base64, working on slices of 32 768 bytes so that large files never
// build one huge argument list.

const TAILLE_TRANCHE = 32768;
const ALPHABET = new TextEncoder().encode('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/');
const EGAL = 61;

/** The engine's own conversions where it has them (recent Chromium and WebKit). */
interface Base64Natif {
  toBase64?: () => string;
}
const fromBase64Natif = (Uint8Array as unknown as { fromBase64?: (texte: string) => Uint8Array }).fromBase64;

/**
 * Otherwise encodes through a table into one byte buffer, read as text once at the end: building
 * the text from character codes spread as arguments took seconds for a file of tens of megabytes.
 */
export function octetsVersBase64(octets: Uint8Array): string {
  const natif = (octets as Base64Natif).toBase64;
  if (typeof natif === 'function') return natif.call(octets);
  const n = octets.length;
  const sortie = new Uint8Array(Math.ceil(n / 3) * 4);
  let j = 0;
  // Whole slices of three-byte groups, so each slice ends on a group boundary.
  const pas = TAILLE_TRANCHE * 3;
  for (let debut = 0; debut < n; debut += pas) {
    const fin = Math.min(n, debut + pas);
    let i = debut;
    for (; i + 2 < fin; i += 3) {
      const v = (octets[i] << 16) | (octets[i + 1] << 8) | octets[i + 2];
      sortie[j++] = ALPHABET[v >> 18];
      sortie[j++] = ALPHABET[(v >> 12) & 63];
      sortie[j++] = ALPHABET[(v >> 6) & 63];
      sortie[j++] = ALPHABET[v & 63];
    }
    if (i < fin) {
      const deux = i + 1 < fin;
      const v = (octets[i] << 16) | ((deux ? octets[i + 1] : 0) << 8);
      sortie[j++] = ALPHABET[v >> 18];
      sortie[j++] = ALPHABET[(v >> 12) & 63];
      sortie[j++] = deux ? ALPHABET[(v >> 6) & 63] : EGAL;
      sortie[j++] = EGAL;
    }
  }
  return new TextDecoder().decode(sortie);
}

/** Text (CSV, JSON) is encoded as UTF-8 first, so accents survive. */
export function texteVersBase64(texte: string): string {
  return octetsVersBase64(new TextEncoder().encode(texte));
}

export function base64VersOctets(base64: string): Uint8Array {
  const propre = base64.replace(/\s+/g, '');
  if (fromBase64Natif) return fromBase64Natif.call(Uint8Array, propre);
  const binaire = atob(propre);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}
