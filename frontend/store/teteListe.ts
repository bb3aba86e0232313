// The head of a module list, kept from one session to the next: the ids of the first rows the
// list showed in its initial state, with the table's write mark when it was read (marques.ts).
// A head whose mark is still the table's describes the table as it is, so a module opened
// before its table is read can paint those rows at once.

import type { Fiche } from '../modules/types';
import { obtenirBase } from './base';
import { marqueLue } from './marques';
import { cleMarqueEcriture, cleTeteListe, TABLE_META } from './schema';

/** The first rows of a list in its initial state (no search, every status, the module's default sort). */
export interface TeteListe {
  /** The table's write mark when the records were read; undefined if never written since. */
  marque: string | undefined;
  triColonne: string;
  triSens: 'asc' | 'desc';
  ids: string[];
}

/** Every record of a module table, with the table's write mark read in the same transaction. */
export async function listerAvecMarque(table: string): Promise<{ fiches: Fiche[]; marque: string | undefined }> {
  const db = await obtenirBase();
  const tx = db.transaction([table, TABLE_META], 'readonly');
  const [fiches, marque] = await Promise.all([
    tx.objectStore(table).getAll() as Promise<Fiche[]>,
    tx.objectStore(TABLE_META).get(cleMarqueEcriture(table)) as Promise<{ valeur?: unknown } | undefined>,
  ]);
  return { fiches, marque: marqueLue(marque) };
}

/** The table's write mark as it is now (undefined if never written). */
export async function lireMarqueTable(table: string): Promise<string | undefined> {
  const db = await obtenirBase();
  return marqueLue((await db.get(TABLE_META, cleMarqueEcriture(table))) as { valeur?: unknown } | undefined);
}

/**
 * Keeps the head of a list. Not a change of the data: the table's mark and the page's write
 * count stay as they are.
 */
export async function retenirTeteListe(table: string, formation: boolean, tete: TeteListe): Promise<void> {
  const db = await obtenirBase();
  await db.put(TABLE_META, { cle: cleTeteListe(table, formation), valeur: tete });
}

/**
 * The kept head and its records as they are, read in one transaction; null when none is kept,
 * when the table was written since (another mark), or when a record is missing.
 */
export async function lireTeteListe(table: string, formation: boolean): Promise<{ tete: TeteListe; fiches: Fiche[] } | null> {
  const db = await obtenirBase();
  const tx = db.transaction([table, TABLE_META], 'readonly');
  const meta = tx.objectStore(TABLE_META);
  const [entree, marque] = (await Promise.all([meta.get(cleTeteListe(table, formation)), meta.get(cleMarqueEcriture(table))])) as ({ valeur?: unknown } | undefined)[];
  const tete = entree?.valeur as TeteListe | undefined;
  if (!tete || !Array.isArray(tete.ids) || tete.ids.length === 0) return null;
  if (tete.marque !== marqueLue(marque)) return null;
  const fiches = (await Promise.all(tete.ids.map((id) => tx.objectStore(table).get(id)))) as (Fiche | undefined)[];
  if (fiches.some((f) => f === undefined)) return null;
  return { tete, fiches: fiches as Fiche[] };
}
