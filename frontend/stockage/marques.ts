// Write marks: every read-write transaction over a module table also gives that table a new
// random mark in `meta`. A reader that kept something built from a table with its mark knows,
// finding the same mark later, that the table was not written meanwhile, even in another session.

import type { IDBPTransaction } from 'idb';
import { estTableModule } from '../modules/registre';
import { uuidParOctetsAleatoires } from '../commun/uuid';
import { cleMarqueEcriture, TABLE_META } from './schema';

/** The tables a write transaction covers: `meta` joins any that writes a module table. */
export function porteeEcriture(tables: readonly string[]): string[] {
  return tables.some(estTableModule) && !tables.includes(TABLE_META) ? [...tables, TABLE_META] : [...tables];
}

/** The mark kept in a `meta` entry, if any. */
export const marqueLue = (entree: { valeur?: unknown } | undefined): string | undefined =>
  typeof entree?.valeur === 'string' ? entree.valeur : undefined;

/** A module table's mark as a write transaction found it, and the new one it put. */
export interface MarquesTransaction {
  avant: Promise<string | undefined>;
  apres: string;
}

/** Per write transaction, its module tables' marks. */
const marquesParTransaction = new WeakMap<object, ReadonlyMap<string, MarquesTransaction>>();

/** Inside a write transaction over `porteeEcriture(tables)`: a new mark for each module table. */
export function marquerTablesEcrites(tx: IDBPTransaction<unknown, string[], 'readwrite'>, tables: readonly string[]): void {
  if (!tables.some(estTableModule)) return;
  const meta = tx.objectStore(TABLE_META);
  const marques = new Map<string, MarquesTransaction>();
  for (const table of tables) {
    if (!estTableModule(table)) continue;
    const apres = uuidParOctetsAleatoires();
    // Requests run in order: the read sees the mark from before this transaction.
    const avant = meta.get(cleMarqueEcriture(table)).then(marqueLue, () => undefined);
    // A failed request aborts the transaction, and the write's caller hears of it.
    meta.put({ cle: cleMarqueEcriture(table), valeur: apres }).catch(() => undefined);
    marques.set(table, { avant, apres });
  }
  marquesParTransaction.set(tx, marques);
}

/** The marks of `table` in a write transaction that marked it. */
export const marquesDe = (tx: object, table: string): MarquesTransaction | undefined => marquesParTransaction.get(tx)?.get(table);
