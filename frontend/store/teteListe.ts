// The head of a module list, kept from one session to the next: the ids of the first rows the
// list showed in its initial state, with the table's write mark when it was read (marques.ts).
// A head whose mark is still the table's describes the table as it is, so a module opened
// before its table is read can paint those rows at once.

import type { Fiche } from '../modules/types';
import { obtenirBase } from './base';
import { cleMarque } from './marques';
import { TABLE_META } from './schema';

const cleTete = (table: string, formation: boolean) => `tete_liste:${table}:${formation ? 'formation' : 'operationnel'}`;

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
    tx.objectStore(TABLE_META).get(cleMarque(table)) as Promise<{ valeur?: unknown } | undefined>,
  ]);
  return { fiches, marque: typeof marque?.valeur === 'string' ? marque.valeur : undefined };
}

/**
 * Keeps the head of a list. Not a change of the data: the table's mark and the page's write
 * count stay as they are.
 */
export async function retenirTeteListe(table: string, formation: boolean, tete: TeteListe): Promise<void> {
  const db = await obtenirBase();
  await db.put(TABLE_META, { cle: cleTete(table, formation), valeur: tete });
}

/**
 * The kept head and its records as they are, read in one transaction; null when none is kept,
 * when the table was written since (another mark), or when a record is missing.
 */
export async function lireTeteListe(table: string, formation: boolean): Promise<{ tete: TeteListe; fiches: Fiche[] } | null> {
  const db = await obtenirBase();
  const tx = db.transaction([table, TABLE_META], 'readonly');
  const meta = tx.objectStore(TABLE_META);
  const [entree, marque] = (await Promise.all([meta.get(cleTete(table, formation)), meta.get(cleMarque(table))])) as ({ valeur?: unknown } | undefined)[];
  const tete = entree?.valeur as TeteListe | undefined;
  if (!tete || !Array.isArray(tete.ids) || tete.ids.length === 0) return null;
  const marqueActuelle = typeof marque?.valeur === 'string' ? marque.valeur : undefined;
  if (tete.marque !== marqueActuelle) return null;
  const fiches = (await Promise.all(tete.ids.map((id) => tx.objectStore(table).get(id)))) as (Fiche | undefined)[];
  if (fiches.some((f) => f === undefined)) return null;
  return { tete, fiches: fiches as Fiche[] };
}
