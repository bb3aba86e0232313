// What is kept beside a module table (the lists' kept first rows) follows each write inside the
// write's own transaction, through the one follower registered here. The store knows nothing of
// what the follower keeps: it only says, after writing a table, what it wrote. With no follower
// registered the write is the same; what was kept for the table then no longer matches its new
// write mark, and is not used.

import type { Fiche } from '../modules/types';
import type { TransactionEcriture } from './base';
import { marquesDe, type MarquesTransaction } from './marques';

/** What a write transaction did to one module table. */
export type EcritureTable =
  /** Records put (as stored) and ids deleted; both empty when the transaction only marked the table. */
  | { genre: 'fiches'; ecrites: readonly Fiche[]; supprimees: readonly string[] }
  /** The table now holds exactly these records (a restore). */
  | { genre: 'remplacement'; toutes: readonly Fiche[] };

/**
 * Called inside the write transaction that marked `table`, with the table's marks before and after
 * it. It may only make requests of `tx`: awaiting anything else lets the transaction commit.
 */
export type SuiviEcritures = (tx: TransactionEcriture, table: string, marques: MarquesTransaction, ecriture: EcritureTable) => Promise<void>;

let suivi: SuiviEcritures | null = null;

/** Registers the follower of module table writes (one for the page; a later one replaces it). */
export function brancherSuiviEcritures(f: SuiviEcritures | null): void {
  suivi = f;
}

async function signaler(tx: TransactionEcriture, table: string, ecriture: EcritureTable): Promise<void> {
  const marques = marquesDe(tx, table);
  if (suivi && marques) await suivi(tx, table, marques, ecriture);
}

/**
 * Inside a write transaction that marked `table`: the records it put (as stored) and the ids it
 * deleted. Called once per table by every writer of module records, with nothing when it wrote
 * nothing (the table's mark changed all the same).
 */
export function signalerEcriture(tx: TransactionEcriture, table: string, ecrites: readonly Fiche[] = [], supprimees: readonly string[] = []): Promise<void> {
  return signaler(tx, table, { genre: 'fiches', ecrites, supprimees });
}

/** Inside a write transaction that marked `table` and left it holding exactly `toutes`. */
export function signalerRemplacement(tx: TransactionEcriture, table: string, toutes: readonly Fiche[]): Promise<void> {
  return signaler(tx, table, { genre: 'remplacement', toutes });
}
