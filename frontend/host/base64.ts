// Bytes and text to standard base64, working on slices of 32 768 bytes so that large files never
// build one huge argument list.

const TAILLE_TRANCHE = 32768;

export function octetsVersBase64(octets: Uint8Array): string {
  let binaire = '';
  for (let i = 0; i < octets.length; i += TAILLE_TRANCHE) {
    binaire += String.fromCharCode(...octets.subarray(i, i + TAILLE_TRANCHE));
  }
  return btoa(binaire);
}

/** Text (CSV, JSON) is encoded as UTF-8 first, so accents survive. */
export function texteVersBase64(texte: string): string {
  return octetsVersBase64(new TextEncoder().encode(texte));
}

export function base64VersOctets(base64: string): Uint8Array {
  const binaire = atob(base64.replace(/\s+/g, ''));
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}
