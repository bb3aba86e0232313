// The head of a module list, kept from one session to the next: the ids of the first rows the
// list showed in its initial state, with the table's write mark when it was read. A head whose
// mark is still the table's describes the table as it is, so a module opened before its table is
// read can paint those rows at once. Every write of a module table carries the heads along inside
// its own transaction (`suivreEcriture`, registered with the store below): saves, deletions and
// records written as received move them (`suivreTetesListe`), a restore recomputes them from the
// records it leaves (`retenirTetesDans`). A table written while its list was not shown still opens
// on its first rows. A table filled from empty has its heads from its first record on; one that
// has none (written by an earlier version) gets them from the warm-up's reading of the whole table
// (`completerTetesListe`).
//
// Stored in `meta` under `cleTeteListe` as `TeteListe`: the key and the shape are what earlier
// sessions left, and are kept as they are.

import { moduleParTable } from '../modules/registre';
import type { DefinitionModule, Fiche } from '../modules/types';
import { obtenirBase, type TransactionEcriture } from '../stockage/base';
import { marqueLue, type MarquesTransaction } from '../stockage/marques';
import { cleMarqueEcriture, cleTeteListe, TABLE_META } from '../stockage/schema';
import { brancherSuiviEcritures, type EcritureTable } from '../stockage/suiviEcritures';
import { comparateurListe, premieresFiches, rangDansListe, type SensTri } from './ordre';

/** Rows a module list draws at first, and the first rows a kept head holds. */
export const LIGNES_INITIALES = 30;

/** The first rows of a list in its initial state (no search, every status, the module's default sort). */
export interface TeteListe {
  /** The table's write mark when the records were read; undefined if never written since. */
  marque: string | undefined;
  triColonne: string;
  triSens: SensTri;
  ids: string[];
  /** The ids are the whole list of the mode (at most `LIGNES_INITIALES` records); absent in heads kept before. */
  entiere?: boolean;
}

/** A kept head that names at least one record. */
const teteLisible = (valeur: unknown): valeur is TeteListe =>
  typeof valeur === 'object' && valeur !== null && Array.isArray((valeur as TeteListe).ids) && (valeur as TeteListe).ids.length > 0;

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

/** A kept head that can be followed: for the module's default sort, its ids a list (empty only if it is the whole list). */
const teteSuivable = (module: DefinitionModule, valeur: unknown): valeur is TeteListe =>
  typeof valeur === 'object' &&
  valeur !== null &&
  Array.isArray((valeur as TeteListe).ids) &&
  ((valeur as TeteListe).ids.length > 0 || (valeur as TeteListe).entiere === true) &&
  (valeur as TeteListe).triColonne === module.triDefaut.colonne &&
  (valeur as TeteListe).triSens === module.triDefaut.sens;

/** Each id once, the last record of an id winning (as the last put of a write does). */
const uneParId = (fiches: readonly Fiche[]): Iterable<Fiche> => new Map(fiches.map((f) => [f.id, f])).values();

/** A mode's head computed from every record of its table (each id once). */
export function teteCalculee(module: DefinitionModule, toutes: Iterable<Fiche>, formation: boolean, marque: string | undefined): TeteListe {
  const tri = { triColonne: module.triDefaut.colonne, triSens: module.triDefaut.sens };
  const { fiches, entiere } = premieresFiches(module, toutes, formation, tri, LIGNES_INITIALES);
  return { marque, ...tri, ids: fiches.map((f) => f.id), entiere };
}

/**
 * Inside the write transaction that marked `table`: each kept head that held before it follows
 * the records written (`ecrites`, as stored) and deleted, and takes the table's new mark. A head
 * kept for another sort, or no longer whole, is left behind (its old mark no longer holds). A
 * mode without a head gets one when the table holds nothing but this write's records (a table
 * filled from empty keeps its first rows from its first record on).
 */
async function suivreTetesListe(
  tx: TransactionEcriture,
  module: DefinitionModule,
  marques: MarquesTransaction,
  ecrites: readonly Fiche[],
  supprimees: readonly string[],
): Promise<void> {
  const { table } = module;
  const avant = await marques.avant;
  const meta = tx.objectStore(TABLE_META);
  const store = tx.objectStore(table);
  const touchees = new Set([...ecrites.map((f) => f.id), ...supprimees]);
  const comparer = comparateurListe(module, module.triDefaut.colonne, module.triDefaut.sens);
  let seulementEcrites: boolean | undefined;
  for (const formation of [false, true]) {
    const cle = cleTeteListe(table, formation);
    const tete = ((await meta.get(cle)) as { valeur?: unknown } | undefined)?.valeur;
    if (!teteSuivable(module, tete) || tete.marque !== avant) {
      // Nothing else in the table: the head is this write's first rows.
      if (seulementEcrites === undefined) {
        const ids = new Set(ecrites.map((f) => f.id));
        const cles = await store.getAllKeys(undefined, ids.size + 1);
        seulementEcrites = cles.length <= ids.size && cles.every((c) => ids.has(c as string));
      }
      if (seulementEcrites) await meta.put({ cle, valeur: teteCalculee(module, uneParId(ecrites), formation, marques.apres) });
      continue;
    }
    // The head without the records this write touched is still the list's first rows.
    const restes = (await Promise.all(tete.ids.filter((id) => !touchees.has(id)).map((id) => store.get(id)))) as (Fiche | undefined)[];
    if (restes.some((f) => f === undefined)) continue;
    const rangees = restes as Fiche[];
    let entiere = tete.entiere === true;
    const capacite = entiere ? Math.max(LIGNES_INITIALES, tete.ids.length) : tete.ids.length;
    for (const fiche of ecrites) {
      if ((fiche.est_formation === true) !== formation) continue;
      // Most records of a large batch sort after the head: its last row alone tells.
      const apresTout = rangees.length === 0 || comparer(fiche, rangees[rangees.length - 1]) > 0;
      const place = apresTout ? rangees.length : rangDansListe(rangees, fiche, comparer);
      // After every row of a head that is only the list's beginning: its place is not known.
      if (place === rangees.length && !entiere) continue;
      rangees.splice(place, 0, fiche);
      if (rangees.length > capacite) {
        rangees.pop();
        entiere = false;
      }
    }
    if (rangees.length > 0 || entiere) await meta.put({ cle, valeur: { ...tete, marque: marques.apres, ids: rangees.map((f) => f.id), entiere } });
  }
}

/** Inside the write transaction that marked `table` and left it holding `toutes`: each mode's head, with the new mark. */
async function retenirTetesDans(tx: TransactionEcriture, module: DefinitionModule, marques: MarquesTransaction, toutes: readonly Fiche[]): Promise<void> {
  const { table } = module;
  const uniques = [...uneParId(toutes)];
  for (const formation of [false, true]) {
    await tx.objectStore(TABLE_META).put({ cle: cleTeteListe(table, formation), valeur: teteCalculee(module, uniques, formation, marques.apres) });
  }
}

/**
 * After a reading of the whole table at mark `marque` (the home screen's warm-up): each mode
 * without a head that holds gets one, if the table still has that mark. A table written by an
 * earlier version, or whose heads were lost, opens on its first rows from the next session on.
 */
export async function completerTetesListe(table: string, toutes: readonly Fiche[], marque: string | undefined): Promise<void> {
  const module = moduleParTable(table);
  if (!module || marque === undefined) return;
  const db = await obtenirBase();
  const tx = db.transaction(TABLE_META, 'readwrite');
  const meta = tx.objectStore(TABLE_META);
  if (marqueLue((await meta.get(cleMarqueEcriture(table))) as { valeur?: unknown } | undefined) === marque) {
    for (const formation of [false, true]) {
      const tete = ((await meta.get(cleTeteListe(table, formation))) as { valeur?: unknown } | undefined)?.valeur;
      if (teteSuivable(module, tete) && tete.marque === marque) continue;
      // Computed between two requests of the transaction: it stays open.
      await meta.put({ cle: cleTeteListe(table, formation), valeur: teteCalculee(module, toutes, formation, marque) });
    }
  }
  await tx.done;
}

/** The store's follower of module table writes: the kept heads of the table follow each write. */
function suivreEcriture(tx: TransactionEcriture, table: string, marques: MarquesTransaction, ecriture: EcritureTable): Promise<void> {
  const module = moduleParTable(table);
  if (!module) return Promise.resolve();
  if (ecriture.genre === 'remplacement') return retenirTetesDans(tx, module, marques, ecriture.toutes);
  return suivreTetesListe(tx, module, marques, ecriture.ecrites, ecriture.supprimees);
}

// Registered as soon as the list module is loaded: the shell loads it before anything is written
// (the home screen's counts start the warm-up). A write made without it leaves the heads at their
// old mark, where they are no longer used.
brancherSuiviEcritures(suivreEcriture);
