// Reading a whole module table a slice at a time, letting the page answer between slices: one
// read of ten thousand records holds the page for a fifth of a second while they are copied out.

import type { Fiche } from '../modules/types';
import { obtenirBase } from './base';
import { verifierTableModule } from './fiches';

const TRANCHE_LECTURE = 2000;

const cederLaMain = (): Promise<void> => new Promise((ok) => setTimeout(ok, 0));

/**
 * Every record of a module table, in key order. Each slice is its own read: a record written
 * between two slices is read in its state at the time of its slice.
 */
export async function listerFichesParTranches(table: string, tranche = TRANCHE_LECTURE): Promise<Fiche[]> {
  verifierTableModule(table);
  const db = await obtenirBase();
  const fiches: Fiche[] = [];
  let apres: IDBValidKey | undefined;
  for (;;) {
    const plage = apres === undefined ? undefined : IDBKeyRange.lowerBound(apres, true);
    const lot = (await db.getAll(table, plage, tranche)) as Fiche[];
    for (const f of lot) fiches.push(f);
    if (lot.length < tranche) return fiches;
    apres = lot[lot.length - 1].id;
    await cederLaMain();
  }
}
