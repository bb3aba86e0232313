// Reading a whole module table a slice at a time, letting the page answer between slices: one
// read of ten thousand records holds the page for a fifth of a second while they are copied out.

import type { Fiche } from '../modules/types';
import { obtenirBase } from './base';
import { verifierTableModule } from './fiches';

const TRANCHE_LECTURE = 2000;

const cederLaMain = (): Promise<void> => new Promise((ok) => setTimeout(ok, 0));

/** Before each slice by default: nothing before the first, a pause for the page before the others. */
const cederEntreTranches = (premiere: boolean): Promise<void> => (premiere ? Promise.resolve() : cederLaMain());

/**
 * Every record of a module table, in key order. Each slice is its own read: a record written
 * between two slices is read in its state at the time of its slice. `avantTranche` is awaited
 * before each slice (a reader in the background waits there for what must go first).
 */
export async function listerFichesParTranches(
  table: string,
  tranche = TRANCHE_LECTURE,
  avantTranche: (premiere: boolean) => Promise<void> = cederEntreTranches,
): Promise<Fiche[]> {
  verifierTableModule(table);
  const db = await obtenirBase();
  const fiches: Fiche[] = [];
  let apres: IDBValidKey | undefined;
  for (;;) {
    await avantTranche(apres === undefined);
    const plage = apres === undefined ? undefined : IDBKeyRange.lowerBound(apres, true);
    const lot = (await db.getAll(table, plage, tranche)) as Fiche[];
    for (const f of lot) fiches.push(f);
    if (lot.length < tranche) return fiches;
    apres = lot[lot.length - 1].id;
  }
}
