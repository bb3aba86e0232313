// The schema of the local database: one version, no migration path. Every table is listed
// here with its key and secondary indexes; only the journal's `horodatage` index is read
// through, the others are declared for the record.

import type { IDBPDatabase } from 'idb';
import { MODULES } from '../modules/registre';
import type { DefinitionModule } from '../modules/types';

export const VERSION_BASE = 1;

export const TABLE_COMPTES = 'comptes';
export const TABLE_PARAMETRES = 'parametres';
export const TABLE_JOURNAL = 'journal';
export const TABLE_META = 'meta';
export const TABLE_FORMATION = 'formation';

/** `meta` entries. */
export const CLE_TOMBSTONES = 'tombstones_sync';
export const CLE_INVITATIONS = 'invitations_equipe';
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
  { nom: TABLE_JOURNAL, cle: 'id', index: ['horodatage', 'action', 'cible'] },
  { nom: TABLE_META, cle: 'cle', index: [] },
  { nom: TABLE_FORMATION, cle: 'id', index: ['apprenant_id', 'module_id', 'etat'] },
  ...MODULES.map((m) => ({ nom: m.table, cle: 'id', index: indexModule(m) })),
];

/** Creates every table and index; run once, when the database is first created. */
export function creerSchema(db: IDBPDatabase): void {
  for (const table of TABLES) {
    if (db.objectStoreNames.contains(table.nom)) continue;
    const store = db.createObjectStore(table.nom, { keyPath: table.cle });
    for (const nom of table.index) store.createIndex(nom, nom);
  }
}
