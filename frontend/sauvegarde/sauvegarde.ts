// Encrypted backups: the content (settings and every record of every module table), its
// encryption under a passphrase (PBKDF2-HMAC-SHA-256 then AES-256-GCM) and the file envelope.
// Nothing of the passphrase is kept: the key lives only for the one encryption or decryption.
//
// A backup file comes from outside: its shape is checked before any work, and a file that is not
// a backup fails with the one message the dialog shows, whatever went wrong.

import { IDENTIFIANT_PAQUET } from '../commun/constantes';
import { MODULES } from '../modules/registre';
import { lireEnveloppeRapide } from './lectureEnveloppe';
import { fournisseurParDefaut, ITERATIONS_PBKDF2, LONGUEUR_MIN_MOT_DE_PASSE, type FournisseurCrypto } from '../securite/credentials';

export const MESSAGE_PHRASE_TROP_COURTE = 'La phrase de sauvegarde doit contenir au moins 6 caractères.';
export const MESSAGE_RESTAURATION_INVALIDE = 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.';
export const TYPE_MIME_SAUVEGARDE = 'application/json';

/**
 * Files above this size are refused before they are read. A backup of 10 000 records weighs about
 * 50 MB (one byte per line); the parsed byte array of a much larger file would not fit the page.
 */
export const TAILLE_MAX_FICHIER_SAUVEGARDE = 256 * 1024 * 1024;
/**
 * A file may name its own iteration count; a count this far above ours is refused rather than
 * derived for minutes.
 */
export const ITERATIONS_MAX_SAUVEGARDE = 10 * ITERATIONS_PBKDF2;

const OCTETS_SEL = 16;
const OCTETS_IV = 12;
const OCTETS_TAG = 16;

/** The plaintext: identification, settings, then one list of records per module table, in module order. */
export interface ContenuSauvegarde {
  application: string;
  exporte_le: string;
  structure: unknown;
  [table: string]: unknown;
}

/** The file, keys in this order. The byte arrays are plain lists, or typed arrays on the way to the file. */
export interface EnveloppeSauvegarde<Octets extends ArrayLike<number> = number[]> {
  version: 1;
  algorithme: 'AES-256-GCM';
  kdf: 'PBKDF2-SHA-256';
  iterations: number;
  sel: Octets;
  iv: Octets;
  donnees: Octets;
}

/** What a long export or restore is doing, so the dialog can say it. */
export type EtapeSauvegarde = 'lecture' | 'derivation' | 'chiffrement' | 'dechiffrement' | 'fichier' | 'ecriture';
/** Told at each step; the dialog's answer lets the page paint the step before the work goes on. */
export type SuiviEtape = (etape: EtapeSauvegarde) => void | Promise<void>;

export interface OptionsChiffrement {
  fournisseur?: FournisseurCrypto;
  subtle?: SubtleCrypto;
  /** Fills the salt and the initialisation vector; the secure random source by default. */
  aleatoire?: (octets: Uint8Array<ArrayBuffer>) => Uint8Array<ArrayBuffer>;
  suivre?: SuiviEtape;
}

/** An error whose message is shown as it is. */
export class ErreurSauvegarde extends Error {}

export function nomFichierSauvegarde(ms: number): string {
  return `lvn-sauvegarde-${ms}.zerpal.json`;
}

/** `application`, `exporte_le`, `structure`, then each module table in module order. */
export function construireContenu(
  structure: unknown,
  tables: Readonly<Record<string, readonly unknown[]>>,
  maintenant: Date,
): ContenuSauvegarde {
  const contenu: ContenuSauvegarde = { application: IDENTIFIANT_PAQUET, exporte_le: maintenant.toISOString(), structure };
  for (const m of MODULES) contenu[m.table] = tables[m.table] ?? [];
  return contenu;
}

const encodeur = new TextEncoder();

/** The AES key: PBKDF2 over the passphrase exactly as typed, usable to encrypt and decrypt only. */
async function deriverCle(
  phrase: string,
  sel: Uint8Array,
  iterations: number,
  fournisseur: FournisseurCrypto,
  subtle: SubtleCrypto,
): Promise<CryptoKey> {
  const brute = await fournisseur.pbkdf2Sha256(encodeur.encode(phrase), sel, iterations, 32);
  try {
    return await subtle.importKey('raw', brute.slice().buffer, { name: 'AES-GCM' }, false, ['encrypt', 'decrypt']);
  } finally {
    brute.fill(0);
  }
}

/** Bytes as a plain list of numbers; a counted loop is several times faster than `Array.from` on millions of bytes. */
function enNombres(octets: Uint8Array): number[] {
  const liste = new Array<number>(octets.length);
  for (let i = 0; i < octets.length; i++) liste[i] = octets[i];
  return liste;
}

function subtleRequis(subtle: SubtleCrypto | undefined): SubtleCrypto {
  if (!subtle) throw new ErreurSauvegarde('Chiffrement indisponible sur cette page.');
  return subtle;
}

/**
 * `chiffrerSauvegarde`: encrypts the compact JSON text of the content under a fresh salt and
 * initialisation vector and returns the envelope.
 */
export async function chiffrerSauvegarde(
  contenu: ContenuSauvegarde,
  phrase: string,
  options: OptionsChiffrement = {},
): Promise<EnveloppeSauvegarde> {
  const e = await chiffrerEnOctets(contenu, phrase, options);
  return { ...e, sel: enNombres(e.sel), iv: enNombres(e.iv), donnees: enNombres(e.donnees) };
}

/** The same envelope with its bytes left as typed arrays: what the file is written from. */
export async function chiffrerEnOctets(
  contenu: ContenuSauvegarde,
  phrase: string,
  options: OptionsChiffrement = {},
): Promise<EnveloppeSauvegarde<Uint8Array>> {
  if (phrase.length < LONGUEUR_MIN_MOT_DE_PASSE) throw new ErreurSauvegarde(MESSAGE_PHRASE_TROP_COURTE);
  const subtle = subtleRequis(options.subtle ?? globalThis.crypto?.subtle);
  const aleatoire = options.aleatoire ?? ((o: Uint8Array<ArrayBuffer>) => crypto.getRandomValues(o));
  const sel = aleatoire(new Uint8Array(OCTETS_SEL));
  const iv = aleatoire(new Uint8Array(OCTETS_IV));
  await options.suivre?.('derivation');
  const cle = await deriverCle(phrase, sel, ITERATIONS_PBKDF2, options.fournisseur ?? fournisseurParDefaut(), subtle);
  await options.suivre?.('chiffrement');
  const clair = encodeur.encode(JSON.stringify(contenu));
  const chiffre = new Uint8Array(await subtle.encrypt({ name: 'AES-GCM', iv, tagLength: 128 }, cle, clair));
  return {
    version: 1,
    algorithme: 'AES-256-GCM',
    kdf: 'PBKDF2-SHA-256',
    iterations: ITERATIONS_PBKDF2,
    sel,
    iv,
    donnees: chiffre,
  };
}

/** The file's text: two-space indentation, one array element per line. */
export function serialiserEnveloppe(enveloppe: EnveloppeSauvegarde): string {
  return JSON.stringify(enveloppe, null, 2);
}

/**
 * Each byte value as it stands on its own line inside an array, "    <n>,\n", kept in one flat
 * table of ten bytes per value with its length beside it: the file is written byte by byte from
 * it, without a call per line.
 */
const LARGEUR_LIGNE = 10;
const LIGNES_OCTETS = new Uint8Array(256 * LARGEUR_LIGNE);
const LONGUEURS_LIGNES = new Uint8Array(256);
for (let o = 0; o < 256; o++) {
  const ligne = encodeur.encode(`    ${o},\n`);
  LIGNES_OCTETS.set(ligne, o * LARGEUR_LIGNE);
  LONGUEURS_LIGNES[o] = ligne.length;
}

/**
 * The same text as `serialiserEnveloppe`, written straight as its UTF-8 bytes (it is all ASCII).
 * For a large backup the text would be tens of megabytes built, then encoded again.
 */
export function octetsEnveloppe(enveloppe: EnveloppeSauvegarde<ArrayLike<number>>): Uint8Array {
  const tableaux = [enveloppe.sel, enveloppe.iv, enveloppe.donnees];
  let taille = 256;
  for (const t of tableaux) for (let i = 0; i < t.length; i++) taille += LONGUEURS_LIGNES[t[i] & 255];
  const sortie = new Uint8Array(taille);
  let j = 0;
  const ecrire = (texte: string): void => {
    const o = encodeur.encode(texte);
    sortie.set(o, j);
    j += o.length;
  };
  // The arrays are never empty (16, 12 and at least 16 bytes).
  const tableau = (cle: string, valeurs: ArrayLike<number>, dernier: boolean): void => {
    ecrire(`  ${JSON.stringify(cle)}: [\n`);
    const fin = valeurs.length - 1;
    for (let i = 0; i < fin; i++) {
      const o = valeurs[i] & 255;
      const depart = o * LARGEUR_LIGNE;
      const n = LONGUEURS_LIGNES[o];
      for (let k = 0; k < n; k++) sortie[j + k] = LIGNES_OCTETS[depart + k];
      j += n;
    }
    ecrire(`    ${valeurs[fin]}\n  ]${dernier ? '' : ','}\n`);
  };
  const entete = JSON.stringify({ version: enveloppe.version, algorithme: enveloppe.algorithme, kdf: enveloppe.kdf, iterations: enveloppe.iterations }, null, 2);
  ecrire(`${entete.slice(0, -2)},\n`);
  tableau('sel', enveloppe.sel, false);
  tableau('iv', enveloppe.iv, false);
  tableau('donnees', enveloppe.donnees, true);
  ecrire('}');
  return sortie.subarray(0, j);
}

function estObjet(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);
}

/** A JSON array of whole numbers from 0 to 255, as bytes; anything else is refused. */
function octets(valeur: unknown, minimum: number): Uint8Array<ArrayBuffer> {
  if (valeur instanceof Uint8Array && valeur.buffer instanceof ArrayBuffer && valeur.length >= minimum) {
    return valeur as Uint8Array<ArrayBuffer>;
  }
  if (!Array.isArray(valeur) || valeur.length < minimum) throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  const resultat = new Uint8Array(valeur.length);
  for (let i = 0; i < valeur.length; i++) {
    const o: unknown = valeur[i];
    if (typeof o !== 'number' || !Number.isInteger(o) || o < 0 || o > 255) throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
    resultat[i] = o;
  }
  return resultat;
}

/** The iteration count a file names: missing or 0 means ours; otherwise a whole positive count within reason. */
export function iterationsDe(valeur: unknown): number {
  if (valeur === undefined || valeur === null || valeur === 0) return ITERATIONS_PBKDF2;
  if (typeof valeur !== 'number' || !Number.isInteger(valeur) || valeur < 1 || valeur > ITERATIONS_MAX_SAUVEGARDE) {
    throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  }
  return valeur;
}

/**
 * `dechiffrerSauvegarde`: derives the key from the passphrase, `sel` and `iterations`, decrypts
 * `donnees` with `iv` checking the tag, and parses the plaintext. `version`, `algorithme`, `kdf`
 * and the content's `application` are not examined. Every failure (shape, passphrase, damage)
 * is the same refusal.
 */
export async function dechiffrerSauvegarde(
  enveloppe: unknown,
  phrase: string,
  options: Omit<OptionsChiffrement, 'aleatoire'> = {},
): Promise<unknown> {
  if (!estObjet(enveloppe)) throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  const sel = octets(enveloppe.sel, 1);
  const iv = octets(enveloppe.iv, 1);
  const donnees = octets(enveloppe.donnees, OCTETS_TAG);
  const iterations = iterationsDe(enveloppe.iterations);
  const subtle = subtleRequis(options.subtle ?? globalThis.crypto?.subtle);
  await options.suivre?.('derivation');
  const cle = await deriverCle(phrase, sel, iterations, options.fournisseur ?? fournisseurParDefaut(), subtle);
  await options.suivre?.('dechiffrement');
  let clair: ArrayBuffer;
  try {
    clair = await subtle.decrypt({ name: 'AES-GCM', iv, tagLength: 128 }, cle, donnees);
  } catch {
    throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  }
  try {
    return JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(clair)) as unknown;
  } catch {
    throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  }
}

/** Parses a chosen file's text as an envelope object. */
export function lireEnveloppe(texte: string): Record<string, unknown> {
  let valeur: unknown;
  try {
    valeur = JSON.parse(texte);
  } catch {
    throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  }
  if (!estObjet(valeur)) throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  return valeur;
}

/**
 * Checks decrypted content before anything is written: an object whose module tables, where they
 * are lists, hold records with a text `id`. A list of anything else would fail half-way through
 * the restore; refusing it first leaves the database as it was.
 */
export function verifierContenu(contenu: unknown): Record<string, unknown> {
  if (!estObjet(contenu)) throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  for (const m of MODULES) {
    const fiches = contenu[m.table];
    if (!Array.isArray(fiches)) continue;
    for (const f of fiches as unknown[]) {
      if (!estObjet(f) || typeof f.id !== 'string' || f.id === '') throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
    }
  }
  return contenu;
}

/**
 * Reads a chosen file's bytes as an envelope object: straight from the bytes when the file has the
 * usual shape (its byte arrays then come as typed arrays), else as ordinary UTF-8 JSON text.
 */
export function lireEnveloppeOctets(octets: Uint8Array): Record<string, unknown> {
  const rapide = lireEnveloppeRapide(octets);
  if (rapide) return rapide;
  let texte: string;
  try {
    texte = new TextDecoder('utf-8', { fatal: true }).decode(octets);
  } catch {
    throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  }
  return lireEnveloppe(texte);
}

/** A chosen file as the dialog sees it. */
export interface FichierChoisi {
  readonly size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/** Reads a chosen backup file's bytes, refusing by its size first, without reading it. */
export async function lireFichierSauvegarde(fichier: FichierChoisi): Promise<Uint8Array> {
  if (!(fichier.size >= 0) || fichier.size > TAILLE_MAX_FICHIER_SAUVEGARDE) throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  try {
    return new Uint8Array(await fichier.arrayBuffer());
  } catch {
    throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  }
}
