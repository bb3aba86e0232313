// The audit journal's chain, without any storage: the digest of an entry, the chain order
// and the verification. Each entry's digest covers its content and the previous digest, so
// changing, removing or inserting an entry breaks the chain from that point on.

import { empreinteSha256HexJournal } from './journalSha256';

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

/** SHA-256 of `texteEmpreinte` (UTF-8), 64 lower-case hexadecimal digits; computed at once (see journalSha256.ts). */
export function calculerHashCourant(e: ChampsHaches): string {
  return empreinteSha256HexJournal(texteEmpreinte(e));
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
