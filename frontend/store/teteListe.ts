// The head of a module list, kept from one session to the next: the ids of the first rows the
// list showed in its initial state, with the table's write mark when it was read (marques.ts).
// A head whose mark is still the table's describes the table as it is, so a module opened
// before its table is read can paint those rows at once. Saves, deletions and records written
// as received carry the heads along (`suivreTetesListe`), and a restore keeps the heads of the
// records it leaves (`retenirTetesDans`): a table written while its list was not shown still
// opens on its first rows.

import { LIGNES_INITIALES } from '../module_screen/etatEcran';
import { fichesAffichees, fichesTriees, ordonnerParModification, trierFiches } from '../module_screen/liste';
import { moduleParTable } from '../modules/registre';
import type { DefinitionModule, Fiche } from '../modules/types';
import { obtenirBase, type TransactionEcriture } from './base';
import { marqueLue, marquesDe } from './marques';
import { cleMarqueEcriture, cleTeteListe, TABLE_META } from './schema';

/** The first rows of a list in its initial state (no search, every status, the module's default sort). */
export interface TeteListe {
  /** The table's write mark when the records were read; undefined if never written since. */
  marque: string | undefined;
  triColonne: string;
  triSens: 'asc' | 'desc';
  ids: string[];
}

/** A kept head that names at least one record. */
const teteLisible = (valeur: unknown): valeur is TeteListe =>
  typeof valeur === 'object' && valeur !== null && Array.isArray((valeur as TeteListe).ids) && (valeur as TeteListe).ids.length > 0;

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
  const tete = entree?.valeur;
  if (!teteLisible(tete)) return null;
  if (tete.marque !== marqueLue(marque)) return null;
  const fiches = (await Promise.all(tete.ids.map((id) => tx.objectStore(table).get(id)))) as (Fiche | undefined)[];
  if (fiches.some((f) => f === undefined)) return null;
  return { tete, fiches: fiches as Fiche[] };
}

/**
 * Where `nouvelle` stands among `tete`, the first records of a list in order: the head with it
 * in its place, or null when it sorts after them all (then it is not known to be in the head).
 * The list orders records by its sort column, then by latest change, then in key order.
 */
export function placerDansTete(
  module: DefinitionModule,
  tete: readonly Fiche[],
  nouvelle: Fiche,
  tri: Pick<TeteListe, 'triColonne' | 'triSens'>,
): Fiche[] | null {
  const parCle = [...tete, nouvelle].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const rangees = trierFiches(module, ordonnerParModification(parCle), tri.triColonne, tri.triSens);
  return rangees[rangees.length - 1] === nouvelle ? null : rangees;
}

/**
 * Inside the write transaction that marked `table`: each kept head that held before it follows
 * the records written (`ecrites`, as stored) and deleted, and takes the table's new mark. A head
 * kept for another sort, or no longer whole, is left behind (its old mark no longer holds).
 */
export async function suivreTetesListe(tx: TransactionEcriture, table: string, ecrites: readonly Fiche[], supprimees: readonly string[]): Promise<void> {
  const marques = marquesDe(tx, table);
  const module = moduleParTable(table);
  if (!marques || !module) return;
  const avant = await marques.avant;
  const meta = tx.objectStore(TABLE_META);
  const touchees = new Set([...ecrites.map((f) => f.id), ...supprimees]);
  for (const formation of [false, true]) {
    const cle = cleTeteListe(table, formation);
    const tete = ((await meta.get(cle)) as { valeur?: unknown } | undefined)?.valeur;
    if (!teteLisible(tete) || tete.marque !== avant) continue;
    if (tete.triColonne !== module.triDefaut.colonne || tete.triSens !== module.triDefaut.sens) continue;
    // The head without the records this write touched is still the list's first rows.
    const restes = (await Promise.all(tete.ids.filter((id) => !touchees.has(id)).map((id) => tx.objectStore(table).get(id)))) as (Fiche | undefined)[];
    if (restes.some((f) => f === undefined)) continue;
    let rangees = restes as Fiche[];
    for (const fiche of ecrites) {
      if ((fiche.est_formation === true) !== formation || rangees.length === 0) continue;
      // Most records of a large batch sort after the head: its last row alone tells.
      if (placerDansTete(module, rangees.slice(-1), fiche, tete) === null) continue;
      const placee = placerDansTete(module, rangees, fiche, tete);
      if (placee) rangees = placee.slice(0, tete.ids.length);
    }
    if (rangees.length > 0) await meta.put({ cle, valeur: { ...tete, marque: marques.apres, ids: rangees.map((f) => f.id) } });
  }
}

/** The first rows of a mode's list in its initial state, from every record of the table (the last of an id wins). */
export function teteDesFiches(module: DefinitionModule, toutes: readonly Fiche[], formation: boolean): string[] {
  const parId = new Map<string, Fiche>();
  for (const f of toutes) parId.set(f.id, f);
  // In key order, as the table gives them.
  const lues = [...parId.values()].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const tri = { triColonne: module.triDefaut.colonne, triSens: module.triDefaut.sens };
  return fichesTriees(module, fichesAffichees(lues, formation), tri)
    .slice(0, LIGNES_INITIALES)
    .map((f) => f.id);
}

/** Inside the write transaction that marked `table` and left it holding `toutes`: each mode's head, with the new mark. */
export async function retenirTetesDans(tx: TransactionEcriture, table: string, toutes: readonly Fiche[]): Promise<void> {
  const marques = marquesDe(tx, table);
  const module = moduleParTable(table);
  if (!marques || !module) return;
  for (const formation of [false, true]) {
    const ids = teteDesFiches(module, toutes, formation);
    const tete: TeteListe = { marque: marques.apres, triColonne: module.triDefaut.colonne, triSens: module.triDefaut.sens, ids };
    if (ids.length > 0) await tx.objectStore(TABLE_META).put({ cle: cleTeteListe(table, formation), valeur: tete });
  }
}
