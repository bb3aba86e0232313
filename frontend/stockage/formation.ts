// Counting a module's records without reading its table. The home screen counts the records
// that are not training records; IndexedDB cannot index a yes/no value, so the store notes the
// ids of training records per module table in the `meta` entry `fiches_formation`. A count is
// then the table's own count, less the noted ids that still hold a training record: a record
// deleted or rewritten since is simply no longer counted out, so only the writers that can
// create a training record note it (training saves, records written as received, restores).

import { MODULES } from '../modules/registre';
import { dansTransaction, obtenirBase, type TransactionEcriture } from './base';
import { TABLE_META } from './schema';

export const CLE_FICHES_FORMATION = 'fiches_formation';

type IdsFormation = Record<string, string[]>;

function lireIds(valeur: unknown): IdsFormation | undefined {
  if (typeof valeur !== 'object' || valeur === null || Array.isArray(valeur)) return undefined;
  const ids: IdsFormation = {};
  for (const [table, liste] of Object.entries(valeur)) {
    if (Array.isArray(liste)) ids[table] = liste.filter((id): id is string => typeof id === 'string');
  }
  return ids;
}

/**
 * Notes `ids` as training records of `table`, inside a transaction covering `meta`. Before the
 * first count there is nothing to complete: that count reads the tables once and notes them all.
 */
export async function noterFormationDans(tx: TransactionEcriture, table: string, ids: readonly string[]): Promise<void> {
  if (ids.length === 0) return;
  const meta = tx.objectStore(TABLE_META);
  const notes = lireIds(((await meta.get(CLE_FICHES_FORMATION)) as { valeur?: unknown } | undefined)?.valeur);
  if (!notes) return;
  const deja = new Set(notes[table] ?? []);
  const nouveaux = ids.filter((id) => !deja.has(id));
  if (nouveaux.length === 0) return;
  await meta.put({ cle: CLE_FICHES_FORMATION, valeur: { ...notes, [table]: [...deja, ...nouveaux] } });
}

const tablesModules = (): string[] => MODULES.map((m) => m.table);

/** First count: reads every module table once, notes its training records and counts the others. */
function compterEnLisant(): Promise<Record<string, number>> {
  // The module tables are only read here: their write marks stay.
  return dansTransaction([...tablesModules(), TABLE_META], async (tx) => {
    const comptes: Record<string, number> = {};
    const notes: IdsFormation = {};
    for (const table of tablesModules()) {
      const fiches = (await tx.objectStore(table).getAll()) as { id: string; est_formation?: unknown }[];
      notes[table] = fiches.filter((f) => f.est_formation === true).map((f) => f.id);
      comptes[table] = fiches.length - notes[table].length;
    }
    await tx.objectStore(TABLE_META).put({ cle: CLE_FICHES_FORMATION, valeur: notes });
    return comptes;
  }, tablesModules());
}

/** The counts running now, and when the last one ended. */
const comptesEnCours = new Set<Promise<unknown>>();
let finDernierCompte = -Infinity;

/**
 * Resolves once no count is running and none has ended for `repit` milliseconds: a long read in
 * the background (the modules' warm-up) waits on it before each of its slices, so a count
 * shares the database with one slice at most, and counts asked for one after the other with
 * none.
 */
export async function apresLesComptes(repit = 0): Promise<void> {
  for (;;) {
    if (comptesEnCours.size > 0) await Promise.allSettled([...comptesEnCours]);
    const attente = finDernierCompte + repit - performance.now();
    if (attente <= 0 && comptesEnCours.size === 0) return;
    if (attente > 0) await new Promise((ok) => setTimeout(ok, attente));
  }
}

/** Per module table, the number of records that are not training records (examples included). */
export function compterHorsFormation(): Promise<Record<string, number>> {
  const compte = compterSansLire();
  comptesEnCours.add(compte);
  const retirer = (): void => {
    comptesEnCours.delete(compte);
    finDernierCompte = performance.now();
  };
  compte.then(retirer, retirer);
  return compte;
}

async function compterSansLire(): Promise<Record<string, number>> {
  const db = await obtenirBase();
  const tables = tablesModules();
  // One read transaction: the counts and the notes agree with each other. The notes and the
  // counts are asked for at once: the database answers requests in a row, so a count asked for
  // while a long read runs (the modules' warm-up, a slice at a time) waits behind it once, not
  // once a table.
  const tx = db.transaction([...tables, TABLE_META], 'readonly');
  const [meta, ...nombres] = await Promise.all([
    tx.objectStore(TABLE_META).get(CLE_FICHES_FORMATION) as Promise<{ valeur?: unknown } | undefined>,
    ...tables.map((table) => tx.objectStore(table).count()),
  ]);
  const notes = lireIds(meta?.valeur);
  if (!notes) return compterEnLisant();
  // The noted training records that still are, all at once too (none, usually).
  const formation = await Promise.all(
    tables.map(async (table) => {
      const store = tx.objectStore(table);
      const fiches = await Promise.all((notes[table] ?? []).map((id) => store.get(id) as Promise<{ est_formation?: unknown } | undefined>));
      return fiches.filter((fiche) => fiche?.est_formation === true).length;
    }),
  );
  const comptes: Record<string, number> = {};
  tables.forEach((table, i) => {
    comptes[table] = nombres[i] - formation[i];
  });
  return comptes;
}
