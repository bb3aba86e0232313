// The audit journal's chain, without any storage: the digest of an entry, the chain order
// and the verification. Each entry's digest covers its content and the previous digest, so
// changing, removing or inserting an entry breaks the chain from that point on.

import { versHex } from './credentials';
import { sha256Texte } from './journalSha256';

/** `hash_precedent` of the first entry. */
export const HASH_INITIAL = '0'.repeat(64);

/** Number of entries the journal screen shows. */
export const NB_ENTREES_RECENTES = 80;

export interface EntreeJournal {
  id: string;
  /** Instant of the append, UTC ISO with milliseconds. */
  horodatage: string;
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
  hash_precedent: string;
  hash_courant: string;
  /**
   * Append position: the previous entry's rank plus one. The chain follows it, not the time:
   * appends within one millisecond keep their order, and a clock set back by the user leaves
   * later entries with earlier instants without breaking anything. Not part of the digest,
   * yet changing it still shows: the entries then follow in another order and no longer
   * name each other's digests.
   */
  rang_ajout: number;
}

/** The six hashed fields. */
export type ChampsHaches = Pick<
  EntreeJournal,
  'hash_precedent' | 'horodatage' | 'utilisateur' | 'action' | 'cible' | 'details'
>;

/**
 * The digest input: the six fields joined by "|", in this order, with no escaping: a "|"
 * inside a value is hashed as it is.
 */
export function texteEmpreinte(e: ChampsHaches): string {
  return [e.hash_precedent, e.horodatage, e.utilisateur, e.action, e.cible, e.details].join('|');
}

/** SHA-256 of `texteEmpreinte` (UTF-8), 64 lower-case hexadecimal digits. */
export function calculerHashCourant(e: ChampsHaches): string {
  return versHex(sha256Texte(texteEmpreinte(e)));
}

/**
 * SHA-256 of an entry's digest input as 8 words (big-endian), written into `sortie` from
 * `position`: a check keeps them without making a text of each digest.
 */
export function empreinteMotsJournal(e: ChampsHaches, sortie: Int32Array, position: number): void {
  const o = sha256Texte(texteEmpreinte(e));
  for (let m = 0, j = 0; m < 8; m++, j += 4) sortie[position + m] = (o[j] << 24) | (o[j + 1] << 16) | (o[j + 2] << 8) | o[j + 3];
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

function rang(e: Partial<EntreeJournal>): number {
  return typeof e.rang_ajout === 'number' && Number.isFinite(e.rang_ajout) ? e.rang_ajout : 0;
}

/**
 * Chain order: the append rank; the instant only separates entries without a rank (none are
 * written without one, but a damaged entry must still find a place).
 */
export function comparerOrdreChaine(a: EntreeJournal, b: EntreeJournal): number {
  if (rang(a) !== rang(b)) return rang(a) - rang(b);
  if (a.horodatage !== b.horodatage) return a.horodatage < b.horodatage ? -1 : 1;
  return 0;
}

/** The entries sorted in chain order (a new list). */
export function trierOrdreChaine(entrees: readonly EntreeJournal[]): EntreeJournal[] {
  return [...entrees].sort(comparerOrdreChaine);
}

/** The entry that follows `precedente` in the chain (`precedente` undefined: the journal is empty). */
export function construireEntree(
  precedente: EntreeJournal | undefined,
  champs: { id: string; horodatage: string; utilisateur: string; action: string; cible: string; details: string },
): EntreeJournal {
  const hash_precedent = precedente ? precedente.hash_courant : HASH_INITIAL;
  const base = { ...champs, hash_precedent };
  return { ...base, hash_courant: calculerHashCourant(base), rang_ajout: precedente ? rang(precedente) + 1 : 1 };
}

export interface ResultatVerification {
  intact: boolean;
  total: number;
  /** Position (from 0, in chain order) of the first faulty entry, when not intact. */
  anomalieIndex?: number;
}

/** Where a check running over successive slices of the chain has got to. */
export interface SuiteVerification {
  /** `hash_courant` the next entry must name. */
  attendu: string;
  /** Entries checked so far. */
  verifiees: number;
}

export function debutVerification(): SuiteVerification {
  return { attendu: HASH_INITIAL, verifiees: 0 };
}

/**
 * Checks the next slice of the chain (entries in chain order, following the ones already
 * checked): each must name the previous digest and carry the digest of its own six fields.
 * Returns the position, in the whole chain, of the first faulty entry, or undefined.
 */
export function verifierTranche(suite: SuiteVerification, entrees: readonly EntreeJournal[]): number | undefined {
  for (const e of entrees) {
    if (e.hash_precedent !== suite.attendu || calculerHashCourant(e) !== e.hash_courant) return suite.verifiees;
    suite.attendu = e.hash_courant;
    suite.verifiees++;
  }
  return undefined;
}

/**
 * Checks entries already in chain order: each must name the previous digest and carry the
 * digest of its own six fields. Removing the last entries is not detectable.
 */
export function verifierChaine(entrees: readonly EntreeJournal[]): ResultatVerification {
  const anomalie = verifierTranche(debutVerification(), entrees);
  return anomalie === undefined
    ? { intact: true, total: entrees.length }
    : { intact: false, total: entrees.length, anomalieIndex: anomalie };
}

/** Entry positions in chain order (see `comparerOrdreChaine`); equal places keep the given order. */
function ordreDeChaine(rangs: Float64Array, horodatages: readonly string[]): ArrayLike<number> {
  const n = rangs.length;
  if (n === 0) return [];
  // Ranks are normally distinct whole numbers: each entry then goes straight to its place.
  let min = Infinity;
  let max = -Infinity;
  for (const r of rangs) {
    if (r < min) min = r;
    if (r > max) max = r;
  }
  if (rangs.every((r) => Number.isInteger(r)) && max - min < 4 * n) {
    const places = new Int32Array(max - min + 1).fill(-1);
    let distincts = true;
    for (let i = 0; i < n && distincts; i++) {
      if (places[rangs[i] - min] !== -1) distincts = false;
      else places[rangs[i] - min] = i;
    }
    if (distincts) return places.filter((i) => i !== -1);
  }
  const h = horodatages;
  return Array.from(rangs.keys()).sort((a, b) => rangs[a] - rangs[b] || (h[a] === h[b] ? a - b : h[a] < h[b] ? -1 : 1));
}

/** Words of a SHA-256 digest. */
const MOTS = 8;

/**
 * A check fed with the entries in any order, slice after slice (the table gives them in key
 * order, which costs the database far less than the chain order): each entry's own digest is
 * computed as it comes, and its place and links are kept; `conclure` then follows the links in
 * chain order. Fed in key order, it finds what `verifierChaine` finds over the same entries in
 * chain order: entries of equal place keep the key order there too.
 *
 * Digests are kept as words, not texts, so that a long journal leaves no strings behind. A
 * `hash_courant` or `hash_precedent` that is not 64 lower-case hexadecimal digits can equal no
 * computed digest: its entry is faulty whichever test finds it first.
 */
export class VerificationDesordre {
  private nombre = 0;
  private rangs: Float64Array;
  private readonly horodatages: string[] = [];
  /** The digest computed from each entry's own fields. */
  private empreintes: Int32Array;
  /** Each entry's `hash_precedent`, as read. */
  private precedents: Int32Array;
  /** Per entry: 1 when its `hash_courant` is its digest, 2 when its `hash_precedent` reads as a digest. */
  private etats: Uint8Array;
  private readonly lu = new Int32Array(MOTS);

  /** `prevues`: the number of entries expected (room grows past it if need be). */
  constructor(prevues = 256) {
    const n = Math.max(16, prevues);
    this.rangs = new Float64Array(n);
    this.empreintes = new Int32Array(n * MOTS);
    this.precedents = new Int32Array(n * MOTS);
    this.etats = new Uint8Array(n);
  }

  /** Entries received so far. */
  get recues(): number {
    return this.nombre;
  }

  private agrandir(): void {
    const plus = <T extends Float64Array | Int32Array | Uint8Array>(t: T, Tableau: new (n: number) => T): T => {
      const u = new Tableau(t.length * 2);
      u.set(t);
      return u;
    };
    this.rangs = plus(this.rangs, Float64Array);
    this.empreintes = plus(this.empreintes, Int32Array);
    this.precedents = plus(this.precedents, Int32Array);
    this.etats = plus(this.etats, Uint8Array);
  }

  ajouter(entrees: readonly EntreeJournal[]): void {
    for (const e of entrees) {
      if (this.nombre === this.rangs.length) this.agrandir();
      const i = this.nombre++;
      this.rangs[i] = rang(e);
      this.horodatages.push(e.horodatage);
      empreinteMotsJournal(e, this.empreintes, i * MOTS);
      let etat = 0;
      if (motsDepuisHex(e.hash_courant, this.lu, 0) && memesMots(this.lu, 0, this.empreintes, i * MOTS)) etat |= 1;
      if (motsDepuisHex(e.hash_precedent, this.precedents, i * MOTS)) etat |= 2;
      this.etats[i] = etat;
    }
  }

  /**
   * Follows the chain over the first `total` entries in chain order (entries appended after
   * the count was taken come last, and are left for the next check); fewer were received when
   * some were removed meanwhile, and then what was received is checked.
   */
  conclure(total: number): ResultatVerification {
    const ordre = ordreDeChaine(this.rangs.subarray(0, this.nombre), this.horodatages);
    const n = Math.min(total, ordre.length);
    // The words of HASH_INITIAL, then of the last digest followed (which its entry carries).
    let attendu: Int32Array = new Int32Array(MOTS);
    let debut = 0;
    for (let i = 0; i < n; i++) {
      const k = ordre[i];
      if (this.etats[k] !== 3 || !memesMots(this.precedents, k * MOTS, attendu, debut)) return { intact: false, total, anomalieIndex: i };
      attendu = this.empreintes;
      debut = k * MOTS;
    }
    return { intact: true, total: n };
  }
}

function memesMots(a: Int32Array, i: number, b: Int32Array, j: number): boolean {
  for (let m = 0; m < MOTS; m++) if (a[i + m] !== b[j + m]) return false;
  return true;
}
