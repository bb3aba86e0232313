// Reading a module list from this device's store: every record of its table with the table's
// write mark read in the same transaction, the mark alone, and the kept head of a mode. A list
// that kept records with a mark the table still has needs no second reading (see marques.ts in
// the store). A team member's device reads its snapshot instead: a source without `tete`.

import type { Fiche } from '../modules/types';
import { obtenirBase } from '../stockage/base';
import { marqueLue } from '../stockage/marques';
import { cleMarqueEcriture, TABLE_META } from '../stockage/schema';
import { lireTeteListe, retenirTeteListe, type TeteListe } from './tetes';

/** Where a module list's records come from. */
export interface SourceListe {
  /** Every record of the module's table (all modes); the list keeps its own. */
  lister(): Promise<Fiche[]>;
  /** This device's own table: its write mark and the list's head kept from one session to the next. */
  tete?: AccesTete;
}

export interface AccesTete {
  /** Every record (all modes) with the table's write mark, read together. */
  lister(): Promise<{ fiches: Fiche[]; marque: string | undefined }>;
  /** The table's write mark alone: the same as a read's, the table was not written since. */
  marque(): Promise<string | undefined>;
  /** The kept head of a mode and its records, if the table was not written since. */
  lire(formation: boolean): Promise<{ tete: TeteListe; fiches: Fiche[] } | null>;
  retenir(formation: boolean, tete: TeteListe): Promise<void>;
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

/** A module table of this device's store, read with its mark and kept head. */
export function accesTeteLocal(table: string): AccesTete {
  return {
    lister: () => listerAvecMarque(table),
    marque: () => lireMarqueTable(table),
    lire: (formation) => lireTeteListe(table, formation),
    retenir: (formation, tete) => retenirTeteListe(table, formation, tete),
  };
}
