// The schema of the local database. Every table is listed here with its key and secondary
// indexes; only the journal's `rang_ajout` and `horodatage` indexes are read through, the
// others are declared for the record. A database made by an earlier version is brought up to
// date by the migrations below, keyed by the version it was left at.

import type { IDBPDatabase, IDBPTransaction } from 'idb';
import { MODULES } from '../modules/registre';
import type { DefinitionModule } from '../modules/types';

export const VERSION_BASE = 2;

export const TABLE_COMPTES = 'comptes';
export const TABLE_PARAMETRES = 'parametres';
export const TABLE_JOURNAL = 'journal';
export const TABLE_META = 'meta';
export const TABLE_FORMATION = 'formation';

/** `meta` entries. */
export const CLE_TOMBSTONES = 'tombstones_sync';
export const CLE_INVITATIONS = 'invitations_equipe';
/** A module table's write mark (see marques.ts). */
export const cleMarqueEcriture = (table: string) => `marque_ecriture:${table}`;
/** The first rows a module list showed, per mode (kept by the list module, liste/tetes.ts). */
export const cleTeteListe = (table: string, formation: boolean) => `tete_liste:${table}:${formation ? 'formation' : 'operationnel'}`;
/** The only `parametres` entry: the organisation settings. */
export const CLE_STRUCTURE = 'structure';

export interface DefinitionTable {
  nom: string;
  /** Key path of the primary key. */
  cle: string;
  /** Secondary indexes, each named by its key path. */
  index: readonly string[];
}

/** Indexes of a module table: envelope fields, then the first four list columns (no repeats). */
export function indexModule(module: DefinitionModule): string[] {
  const index = ['cree_le', 'est_exemple', 'est_formation'];
  for (const colonne of module.colonnes.slice(0, 4)) if (!index.includes(colonne)) index.push(colonne);
  return index;
}

/** Every table of the database, fixed tables first, then the module tables in registry order. */
export const TABLES: readonly DefinitionTable[] = [
  { nom: TABLE_COMPTES, cle: 'id', index: ['identifiant', 'role', 'actif'] },
  { nom: TABLE_PARAMETRES, cle: 'cle', index: [] },
  { nom: TABLE_JOURNAL, cle: 'id', index: ['horodatage', 'action', 'cible', 'rang_ajout'] },
  { nom: TABLE_META, cle: 'cle', index: [] },
  { nom: TABLE_FORMATION, cle: 'id', index: ['apprenant_id', 'module_id', 'etat'] },
  ...MODULES.map((m) => ({ nom: m.table, cle: 'id', index: indexModule(m) })),
];

type TransactionMiseANiveau = IDBPTransaction<unknown, string[], 'versionchange'>;

/** Indexes that later versions added to a table of the first version. */
const INDEX_ULTERIEURS: Readonly<Record<string, readonly string[]>> = { [TABLE_JOURNAL]: ['rang_ajout'] };

/** The tables and indexes of the first version, as it created them. */
function creerVersion1(db: IDBPDatabase): void {
  for (const table of TABLES) {
    if (db.objectStoreNames.contains(table.nom)) continue;
    const store = db.createObjectStore(table.nom, { keyPath: table.cle });
    const ulterieurs = INDEX_ULTERIEURS[table.nom] ?? [];
    for (const nom of table.index) if (!ulterieurs.includes(nom)) store.createIndex(nom, nom);
  }
}

/**
 * Each step takes a database left at version `n` to version `n + 1`. Steps only add: a
 * migration never drops a table or rewrites a record, so a user's data is never at risk.
 */
export const MIGRATIONS: Readonly<Record<number, (db: IDBPDatabase, tx: TransactionMiseANiveau) => void>> = {
  0: (db) => creerVersion1(db),
  // The journal's chain follows the append rank: appending and the recent list read it.
  1: (_db, tx) => {
    const journal = tx.objectStore(TABLE_JOURNAL);
    if (!journal.indexNames.contains('rang_ajout')) journal.createIndex('rang_ajout', 'rang_ajout');
  },
};

/** Brings a database from `ancienne` (0 when it is being created) up to `VERSION_BASE`. */
export function mettreANiveau(db: IDBPDatabase, ancienne: number, tx: TransactionMiseANiveau): void {
  for (let v = ancienne; v < VERSION_BASE; v++) {
    const etape = MIGRATIONS[v];
    if (!etape) throw new Error(`Migration de la base impossible depuis la version ${v}`);
    etape(db, tx);
  }
}
