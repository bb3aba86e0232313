// Credentials: the one password derivation (PBKDF2-HMAC-SHA-256, 600 000 iterations) behind
// every PIN, password and passphrase, the salts, the SHA-256 text digest, the invitation code,
// identifier normalisation and the rules secrets must meet.
//
// Web Crypto is used where it exists. A collaborator's browser on a plain-HTTP LAN page is not
// a secure context and has no `crypto.subtle`: there the derivation runs on our own word-level
// PBKDF2 (pbkdf2Sha256.ts) and the digest on @noble/hashes. All give byte-identical results,
// which matters because the LAN server compares the derived texts sent by such a browser with
// those stored on the main device.

import { pbkdf2Async } from '@noble/hashes/pbkdf2.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { pbkdf2Sha256 } from './pbkdf2Sha256';

export { nouvelUuid } from '../commun/uuid';

/** An account record (table `comptes`). */
export interface Compte {
  id: string;
  /** Login identifier: collaborators' stored trimmed and lower-cased, the owner's trimmed only. */
  identifiant: string;
  nom_affiche: string;
  nom_complet: string;
  /** "proprietaire", "gestionnaire", "operateur" or "lecteur"; anything else has a reader's rights. */
  role: string;
  /** 32 lower-case hexadecimal digits; both hashes of the account are derived under it. */
  sel_hex: string;
  pin_hash_hex: string;
  /** Collaborators only. */
  mot_de_passe_hash_hex?: string;
  actif: boolean;
  /** Collaborators only: true until the first login replaced the initial password and PIN. */
  premier_acces?: boolean;
  telephone_whatsapp?: string;
  cree_le: string;
}

/** Iterations of every credential derivation. */
export const ITERATIONS_PBKDF2 = 600_000;
/** Length of a PIN, in ASCII digits. */
export const LONGUEUR_PIN = 6;
/** Minimum length of a password or a backup passphrase, in UTF-16 code units. */
export const LONGUEUR_MIN_MOT_DE_PASSE = 6;

/** The hashing primitives, so that tests (and pages without Web Crypto) can pick one. */
export interface FournisseurCrypto {
  readonly nom: 'webcrypto' | 'secours' | 'noble';
  pbkdf2Sha256(secret: Uint8Array, sel: Uint8Array, iterations: number, octets: number): Promise<Uint8Array>;
  sha256(donnees: Uint8Array): Promise<Uint8Array>;
}

/** Web Crypto primitives over a given `SubtleCrypto`. */
export function fournisseurWebCrypto(subtle: SubtleCrypto): FournisseurCrypto {
  return {
    nom: 'webcrypto',
    async pbkdf2Sha256(secret, sel, iterations, octets) {
      const cle = await subtle.importKey('raw', copieTampon(secret), 'PBKDF2', false, ['deriveBits']);
      const bits = await subtle.deriveBits(
        { name: 'PBKDF2', hash: 'SHA-256', salt: copieTampon(sel), iterations },
        cle,
        octets * 8,
      );
      return new Uint8Array(bits);
    },
    async sha256(donnees) {
      return new Uint8Array(await subtle.digest('SHA-256', copieTampon(donnees)));
    },
  };
}

/** Pure-script primitives; the async derivation yields to the page now and then, so it never freezes it. */
export const fournisseurNoble: FournisseurCrypto = {
  nom: 'noble',
  pbkdf2Sha256: (secret, sel, iterations, octets) => pbkdf2Async(sha256, secret, sel, { c: iterations, dkLen: octets }),
  sha256: async (donnees) => sha256(donnees),
};

/**
 * The fallback of pages without Web Crypto: a first access derives four hashes on a phone, so
 * the derivation is the fast word-level one (it yields to the page between slices too).
 */
export const fournisseurSecours: FournisseurCrypto = {
  nom: 'secours',
  pbkdf2Sha256,
  sha256: async (donnees) => sha256(donnees),
};

/** Web Crypto when the page has it (secure context), otherwise the script fallback. */
export function fournisseurParDefaut(): FournisseurCrypto {
  const subtle = globalThis.crypto?.subtle;
  return subtle ? fournisseurWebCrypto(subtle) : fournisseurSecours;
}

/** A standalone ArrayBuffer copy: Web Crypto takes no views over shared or larger buffers. */
function copieTampon(octets: Uint8Array): ArrayBuffer {
  return octets.slice().buffer;
}

/** Bytes as lower-case hexadecimal, two digits per byte, in byte order. */
const HEX_OCTETS = Array.from({ length: 256 }, (_, o) => o.toString(16).padStart(2, '0'));

export function versHex(octets: Uint8Array): string {
  // A table of the 256 pairs: checking a long journal turns every digest into text.
  let texte = '';
  for (let i = 0; i < octets.length; i++) texte += HEX_OCTETS[octets[i]];
  return texte;
}

/** Hexadecimal text as bytes, two digits per byte, left to right. */
export function depuisHex(hex: string): Uint8Array {
  if (hex.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(hex)) {
    throw new Error('Sel hexadécimal invalide.');
  }
  const octets = new Uint8Array(hex.length / 2);
  for (let i = 0; i < octets.length; i++) octets[i] = parseInt(hex.slice(2 * i, 2 * i + 2), 16);
  return octets;
}

const encodeur = new TextEncoder();

/**
 * `deriverEmpreinte`: PBKDF2-HMAC-SHA-256 of the secret exactly as typed (UTF-8, no trimming,
 * no normalisation) under the salt given in hexadecimal; 32 bytes written as 64 lower-case
 * hexadecimal digits.
 */
export async function deriverEmpreinte(
  secret: string,
  selHex: string,
  iterations: number = ITERATIONS_PBKDF2,
  fournisseur: FournisseurCrypto = fournisseurParDefaut(),
): Promise<string> {
  const octets = await fournisseur.pbkdf2Sha256(encodeur.encode(secret), depuisHex(selHex), iterations, 32);
  return versHex(octets);
}

/** `genererSelHex`: 16 fresh random bytes as 32 lower-case hexadecimal digits. */
export function genererSelHex(): string {
  return versHex(crypto.getRandomValues(new Uint8Array(16)));
}

/** `empreinteSha256Hex`: SHA-256 of the text's UTF-8 bytes, 64 lower-case hexadecimal digits. */
export async function empreinteSha256Hex(
  texte: string,
  fournisseur: FournisseurCrypto = fournisseurParDefaut(),
): Promise<string> {
  return versHex(await fournisseur.sha256(encodeur.encode(texte)));
}

/**
 * The same digest, computed at once. The journal needs it inside a database transaction:
 * awaiting Web Crypto there would let the transaction commit before the entry is written.
 */
export function empreinteSha256HexImmediate(texte: string): string {
  return versHex(sha256(encodeur.encode(texte)));
}

/**
 * `genererCodeInvitation`: one random unsigned 32-bit integer modulo 1 000 000, written with
 * exactly six digits (leading zeros kept).
 */
export function genererCodeInvitation(): string {
  const [n] = crypto.getRandomValues(new Uint32Array(1));
  return String(n % 1_000_000).padStart(6, '0');
}

/** `normaliserIdentifiant`: surrounding white space removed, letters lower-cased. */
export function normaliserIdentifiant(texte: string): string {
  return texte.trim().toLowerCase();
}

/** True when a typed identifier names the stored one, whatever the letter case of either. */
export function identifiantCorrespond(identifiantStocke: string, saisi: string): boolean {
  return identifiantStocke.trim().toLowerCase() === normaliserIdentifiant(saisi);
}

/** What a PIN field keeps of its text: the digits only, at most six. */
export function filtrerSaisiePin(texte: string): string {
  return texte.replace(/[^0-9]/g, '').slice(0, LONGUEUR_PIN);
}

/** A PIN is exactly six ASCII digits, handled as text (leading zeros count). */
export function estPinValide(pin: string): boolean {
  return /^[0-9]{6}$/.test(pin);
}

/** A collaborator's password: at least 6 UTF-16 code units, not trimmed, no class rules. */
export function estMotDePasseValide(motDePasse: string): boolean {
  return motDePasse.length >= LONGUEUR_MIN_MOT_DE_PASSE;
}

/** A backup passphrase: at least 6 UTF-16 code units. */
export function estPhraseSecreteValide(phrase: string): boolean {
  return phrase.length >= LONGUEUR_MIN_MOT_DE_PASSE;
}

/**
 * Checks a typed secret against a stored derivation: the full 64-character texts must be
 * equal. A mismatch is an answer (false), not an error.
 */
export async function verifierSecret(
  secret: string,
  selHex: string,
  empreinteStockee: string,
  fournisseur?: FournisseurCrypto,
): Promise<boolean> {
  const calculee = await deriverEmpreinte(secret, selHex, ITERATIONS_PBKDF2, fournisseur);
  return egaliteTempsConstant(calculee, empreinteStockee);
}

/** Text equality whose time does not depend on where the texts first differ. */
export function egaliteTempsConstant(a: string, b: string): boolean {
  if (a.length !== b.length) return false;
  let difference = 0;
  for (let i = 0; i < a.length; i++) difference |= a.charCodeAt(i) ^ b.charCodeAt(i);
  return difference === 0;
}
