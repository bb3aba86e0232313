// What a restore must write into one table to leave exactly the backup's records there. A
// restore of a recent backup finds most records already as they were saved: those are left
// alone, and only what differs is written or deleted. When that is not fewer writes than
// emptying the table and writing every record again, the table is emptied and refilled.

/** Same JSON value: same types, same keys in the same order, same contents. */
export function memeValeur(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (!memeValeur(a[i], b[i])) return false;
    return true;
  }
  if (Array.isArray(b) || !estObjetSimple(a) || !estObjetSimple(b)) return false;
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  if (ka.length !== kb.length) return false;
  for (let i = 0; i < ka.length; i++) {
    if (ka[i] !== kb[i] || !memeValeur(a[ka[i]], b[kb[i]])) return false;
  }
  return true;
}

function estObjetSimple(v: object): v is Record<string, unknown> {
  const proto = Object.getPrototypeOf(v);
  return proto === Object.prototype || proto === null;
}

export type PlanRestauration =
  | { vider: true; aEcrire: readonly unknown[] }
  | { vider: false; aSupprimer: readonly unknown[]; aEcrire: readonly unknown[] };

const cleDe = (fiche: unknown): unknown => (typeof fiche === 'object' && fiche !== null ? (fiche as { id?: unknown }).id : undefined);

/**
 * `presents`: the table's records as stored; `fiches`: the backup's list, in its order. A list
 * naming one id twice (the last one wins when written in order) is written whole.
 */
export function planifierRestauration(presents: readonly unknown[], fiches: readonly unknown[]): PlanRestauration {
  const complet: PlanRestauration = { vider: true, aEcrire: fiches };
  if (presents.length === 0) return complet;
  const stockees = new Map<unknown, unknown>();
  for (const f of presents) stockees.set(cleDe(f), f);
  const vues = new Set<unknown>();
  const aEcrire: unknown[] = [];
  for (const f of fiches) {
    const cle = cleDe(f);
    if (vues.has(cle)) return complet;
    vues.add(cle);
    if (!stockees.has(cle) || !memeValeur(stockees.get(cle), f)) aEcrire.push(f);
  }
  const aSupprimer = [...stockees.keys()].filter((cle) => !vues.has(cle));
  if (aSupprimer.length + aEcrire.length >= fiches.length) return complet;
  return { vider: false, aSupprimer, aEcrire };
}
