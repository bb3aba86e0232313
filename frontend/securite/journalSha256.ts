// SHA-256 of a text's UTF-8 bytes, computed at once and fast for many short texts: checking a
// journal of 100 000 entries hashes 100 000 texts of about 180 bytes. A general-purpose hasher
// allocates a state object, a copy of the bytes and a digest array for each text; here the text
// is encoded into one reused buffer, padded there, and compressed with the working words kept
// in locals across blocks (the shared block function keeps them in an array) and one reused
// schedule. The digest is exactly SHA-256 (FIPS 180-4): the tests
// compare it with Web Crypto and node's hash on the published vectors and the block boundaries.

import { versHex } from './credentials';
import type { ChampsHaches } from './journalChaine';
import { H0_SHA256, K_SHA256 } from './sha256Bloc';

/** Bound here once: the loop below reads it 64 times a block. */
const K = K_SHA256;

/** The message schedule, reused from block to block. */
const W = new Int32Array(64);
/** The state between blocks of one text. */
const H = new Int32Array(8);
/** The digest as bytes, reused from text to text. */
const SORTIE = new Uint8Array(32);
/** The text's UTF-8 bytes and their padding; grows to the longest text seen. */
let tampon = new Uint8Array(1024);

const encodeur = new TextEncoder();

/** Compresses the `longueur` bytes (a multiple of 64) at the start of `octets` into `H`. */
function compresser(octets: Uint8Array, longueur: number): void {
  let h0 = H[0], h1 = H[1], h2 = H[2], h3 = H[3], h4 = H[4], h5 = H[5], h6 = H[6], h7 = H[7];
  for (let bloc = 0; bloc < longueur; bloc += 64) {
    for (let i = 0, j = bloc; i < 16; i++, j += 4) {
      W[i] = (octets[j] << 24) | (octets[j + 1] << 16) | (octets[j + 2] << 8) | octets[j + 3];
    }
    for (let i = 16; i < 64; i++) {
      const w15 = W[i - 15];
      const w2 = W[i - 2];
      const s0 = ((w15 >>> 7) | (w15 << 25)) ^ ((w15 >>> 18) | (w15 << 14)) ^ (w15 >>> 3);
      const s1 = ((w2 >>> 17) | (w2 << 15)) ^ ((w2 >>> 19) | (w2 << 13)) ^ (w2 >>> 10);
      W[i] = (W[i - 16] + s0 + W[i - 7] + s1) | 0;
    }
    let a = h0, b = h1, c = h2, d = h3, e = h4, f = h5, g = h6, h = h7;
    for (let i = 0; i < 64; i++) {
      const S1 = ((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7));
      const ch = (e & f) ^ (~e & g);
      const t1 = (h + S1 + ch + K[i] + W[i]) | 0;
      const S0 = ((a >>> 2) | (a << 30)) ^ ((a >>> 13) | (a << 19)) ^ ((a >>> 22) | (a << 10));
      const maj = (a & b) ^ (a & c) ^ (b & c);
      const t2 = (S0 + maj) | 0;
      h = g;
      g = f;
      f = e;
      e = (d + t1) | 0;
      d = c;
      c = b;
      b = a;
      a = (t1 + t2) | 0;
    }
    h0 = (h0 + a) | 0;
    h1 = (h1 + b) | 0;
    h2 = (h2 + c) | 0;
    h3 = (h3 + d) | 0;
    h4 = (h4 + e) | 0;
    h5 = (h5 + f) | 0;
    h6 = (h6 + g) | 0;
    h7 = (h7 + h) | 0;
  }
  H[0] = h0; H[1] = h1; H[2] = h2; H[3] = h3; H[4] = h4; H[5] = h5; H[6] = h6; H[7] = h7;
}

/**
 * SHA-256 of the first `n` bytes of `octets`, which must have room for the padding after them
 * (up to 72 more bytes, overwritten). The digest is left in `H`.
 */
function hacher(octets: Uint8Array, n: number): void {
  const total = (((n + 8) >>> 6) + 1) << 6;
  octets[n] = 0x80;
  octets.fill(0, n + 1, total - 8);
  // The length in bits, 64-bit big-endian (texts stay far below 2^53 bits).
  const hauts = Math.floor(n / 0x20000000);
  const bas = (n << 3) >>> 0;
  octets[total - 8] = hauts >>> 24;
  octets[total - 7] = hauts >>> 16;
  octets[total - 6] = hauts >>> 8;
  octets[total - 5] = hauts;
  octets[total - 4] = bas >>> 24;
  octets[total - 3] = bas >>> 16;
  octets[total - 2] = bas >>> 8;
  octets[total - 1] = bas;
  H.set(H0_SHA256);
  compresser(octets, total);
}

/** As `hacher`, with the digest as bytes in `SORTIE`. */
function hacherAvecRemplissage(octets: Uint8Array, n: number): Uint8Array {
  hacher(octets, n);
  for (let i = 0, j = 0; i < 8; i++, j += 4) {
    const x = H[i];
    SORTIE[j] = x >>> 24;
    SORTIE[j + 1] = x >>> 16;
    SORTIE[j + 2] = x >>> 8;
    SORTIE[j + 3] = x;
  }
  return SORTIE;
}

/** SHA-256 of bytes (a new array of 32 bytes). */
export function sha256Journal(donnees: Uint8Array): Uint8Array {
  const copie = new Uint8Array(donnees.length + 72);
  copie.set(donnees);
  return hacherAvecRemplissage(copie, donnees.length).slice();
}

/** Makes room in the buffer for a text of `unites` UTF-16 units and its padding. */
function prevoir(unites: number): void {
  // At most 3 UTF-8 bytes per UTF-16 unit (a surrogate pair: 4 bytes for 2 units), plus the padding.
  const besoin = unites * 3 + 72;
  if (tampon.length < besoin) {
    let taille = tampon.length;
    while (taille < besoin) taille *= 2;
    tampon = new Uint8Array(taille);
  }
}

/** SHA-256 of the text's UTF-8 bytes, as 64 lower-case hexadecimal digits. */
export function empreinteSha256HexJournal(texte: string): string {
  prevoir(texte.length);
  const { written } = encodeur.encodeInto(texte, tampon);
  return versHex(hacherAvecRemplissage(tampon, written));
}

/** Writes the text's UTF-8 bytes into the buffer from `position`; returns the position after them. */
function ecrire(texte: string, position: number): number {
  // Journal fields are mostly ASCII, copied byte for byte (the page's encoder costs more per call
  // than such a copy); from the first other character on, the encoder writes the rest. A
  // surrogate pair is never cut: both its halves are above ASCII.
  for (let i = 0; i < texte.length; i++) {
    const c = texte.charCodeAt(i);
    if (c >= 0x80) return position + encodeur.encodeInto(texte.substring(i), tampon.subarray(position)).written;
    tampon[position++] = c;
  }
  return position;
}

/** A field as the digest input joins it (as `Array.prototype.join` does): nothing for a missing value, else its text. */
const texteChamp = (v: unknown): string => (v === undefined || v === null ? '' : String(v));

/**
 * SHA-256 of an entry's digest input (its six fields joined by "|", see `texteEmpreinte`) as 8
 * words, written into `sortie` from `position`: a check keeps them without making a text of
 * each digest, and the input itself is never put together, each field being written straight
 * into the buffer.
 */
export function empreinteMotsJournal(e: ChampsHaches, sortie: Int32Array, position: number): void {
  const champs = [e.hash_precedent, e.horodatage, e.utilisateur, e.action, e.cible, e.details];
  let unites = champs.length;
  for (let k = 0; k < champs.length; k++) {
    const t = texteChamp(champs[k]);
    champs[k] = t;
    unites += t.length;
  }
  prevoir(unites);
  let n = 0;
  for (let k = 0; k < champs.length; k++) {
    if (k > 0) tampon[n++] = 0x7c; // "|"
    n = ecrire(champs[k], n);
  }
  hacher(tampon, n);
  sortie.set(H, position);
}

/** Value of each hexadecimal digit of a digest by character code; -1 for any other character. */
const CHIFFRES_HEX = new Int8Array(128).fill(-1);
for (let c = 0; c < 10; c++) CHIFFRES_HEX[0x30 + c] = c;
for (let c = 0; c < 6; c++) CHIFFRES_HEX[0x61 + c] = 10 + c;

/**
 * Reads a digest written as 64 lower-case hexadecimal digits into 8 words of `sortie` from
 * `position`; false for any other value (the words are then left unspecified).
 */
export function motsDepuisHex(texte: unknown, sortie: Int32Array, position: number): boolean {
  if (typeof texte !== 'string' || texte.length !== 64) return false;
  for (let m = 0; m < 8; m++) {
    let mot = 0;
    for (let j = m * 8; j < m * 8 + 8; j++) {
      const c = texte.charCodeAt(j);
      const chiffre = c < 0x80 ? CHIFFRES_HEX[c] : -1;
      if (chiffre < 0) return false;
      mot = (mot << 4) | chiffre;
    }
    sortie[position + m] = mot;
  }
  return true;
}
