// Tombstones: the trace of each deleted record, so that other copies of the data can follow
// the deletion. One per table and id, at most 2000 kept, stored as one list in `meta`.

export const MAX_TOMBSTONES = 2000;

export interface Tombstone {
  /** Module table name. */
  table: string;
  id: string;
  /** UTC ISO instant of the deletion. */
  deleted_at: string;
  /** Identifier of the user who deleted the record. */
  deleted_by: string;
}

/**
 * A stored or received value as a tombstone list: anything that is not a list reads as
 * empty, and items that are not objects are dropped. Never throws.
 */
export function lireListeTombstones(valeur: unknown): Tombstone[] {
  if (!Array.isArray(valeur)) return [];
  return valeur.filter((t): t is Tombstone => typeof t === 'object' && t !== null && !Array.isArray(t));
}

function clePaire(t: Tombstone): string {
  return `${String(t.table)}\u0000${String(t.id)}`;
}

/**
 * Merges received tombstones into a list: a received one replaces the content of the one
 * for the same table and id but keeps its place; new pairs go to the end; then only the
 * last `max` are kept.
 */
export function fusionnerListesTombstones(
  stockee: readonly Tombstone[],
  recues: readonly Tombstone[],
  max: number = MAX_TOMBSTONES,
): Tombstone[] {
  const liste = [...stockee];
  const positions = new Map<string, number>();
  liste.forEach((t, i) => positions.set(clePaire(t), i));
  for (const t of recues) {
    const cle = clePaire(t);
    const position = positions.get(cle);
    if (position === undefined) {
      positions.set(cle, liste.length);
      liste.push(t);
    } else {
      liste[position] = t;
    }
  }
  return liste.length > max ? liste.slice(liste.length - max) : liste;
}

/** The list without the tombstone of that record, or null when there was none. */
export function retirerTombstone(liste: readonly Tombstone[], table: string, id: string): Tombstone[] | null {
  const reste = liste.filter((t) => !(t.table === table && t.id === id));
  return reste.length === liste.length ? null : reste;
}
