// Module records: save, delete, list, count, and the one writer of records "exactly as
// received" (package import, conflict resolution). A save or deletion changes the record,
// the tombstones and the journal in one transaction: all of it commits or none of it.

import { estTableModule } from '../modules/registre';
import type { Fiche, ValeursFiche } from '../modules/types';
import { ajouterJournal } from './journal';
import { nouvelUuid } from '../commun/uuid';
import { dansTransaction, obtenirBase } from './base';
import { construireFiche, enveloppeRecue, texteNonVide } from './enveloppe';
import { compterHorsFormation, noterFormationDans } from './formation';
import { TABLE_JOURNAL, TABLE_META } from './schema';
import { fusionnerListesTombstones, retirerTombstone, type Tombstone } from './tombstones';
import { ecrireTombstonesDans, lireTombstonesDans } from './tombstonesBase';
import { signalerEcriture } from './suiviEcritures';

/** Refuses a name that is not a module table, with a message the caller can show. */
export function verifierTableModule(table: string): void {
  if (!estTableModule(table)) throw new Error(`Table inconnue : ${table}`);
}

/**
 * Saves a record: merges the given values into the stored record (or creates it), raises
 * its version and stamps the operation. A replay (the stored record already carries the
 * given `op_uuid`) returns the stored record and changes nothing. Outside training mode, the
 * record's tombstone is removed and a "CREATION" or "MODIFICATION" entry is written; a
 * training save touches neither.
 */
export async function enregistrerFiche(
  table: string,
  valeurs: ValeursFiche,
  utilisateur: string,
  formation = false,
): Promise<Fiche> {
  verifierTableModule(table);
  const maintenant = new Date().toISOString();
  const id = texteNonVide(valeurs.id) ?? nouvelUuid();
  const opUuid = texteNonVide(valeurs.op_uuid) ?? nouvelUuid();
  return dansTransaction([table, TABLE_JOURNAL, TABLE_META], async (tx) => {
    const store = tx.objectStore(table);
    const stockee = (await store.get(id)) as Fiche | undefined;
    if (stockee && stockee.op_uuid === opUuid) {
      await signalerEcriture(tx, table);
      return stockee;
    }
    const fiche = construireFiche(stockee, valeurs, { id, opUuid, maintenant, formation });
    await store.put(fiche);
    await signalerEcriture(tx, table, [fiche]);
    if (formation && stockee?.est_formation !== true) await noterFormationDans(tx, table, [id]);
    if (!formation) {
      const sansTombstone = retirerTombstone(await lireTombstonesDans(tx), table, id);
      if (sansTombstone) await ecrireTombstonesDans(tx, sansTombstone);
      const action = stockee ? 'MODIFICATION' : 'CREATION';
      await ajouterJournal(utilisateur, action, `${table}:${id}`, `version=${fiche.version_enregistrement}`, tx);
    }
    return fiche;
  });
}

/**
 * Deletes records of one table, leaves one tombstone per id and one "SUPPRESSION_GROUPEE"
 * entry for the group. Returns the number of ids given, whether or not each existed. The
 * same in training mode.
 */
export async function supprimerFiches(table: string, ids: readonly string[], utilisateur: string): Promise<number> {
  if (ids.length === 0) return 0;
  verifierTableModule(table);
  const maintenant = new Date().toISOString();
  return dansTransaction([table, TABLE_JOURNAL, TABLE_META], async (tx) => {
    const store = tx.objectStore(table);
    for (const id of ids) await store.delete(id);
    await signalerEcriture(tx, table, [], ids);
    const nouvelles: Tombstone[] = ids.map((id) => ({ table, id, deleted_at: maintenant, deleted_by: utilisateur }));
    await ecrireTombstonesDans(tx, fusionnerListesTombstones(await lireTombstonesDans(tx), nouvelles));
    await ajouterJournal(utilisateur, 'SUPPRESSION_GROUPEE', table, `nb=${ids.length}`, tx);
    return ids.length;
  });
}

/** Every record of a module table, unordered (training and example records included). */
export async function listerFiches(table: string): Promise<Fiche[]> {
  verifierTableModule(table);
  const db = await obtenirBase();
  return (await db.getAll(table)) as Fiche[];
}

/** The record with that id, or undefined. */
export async function lireFiche(table: string, id: string): Promise<Fiche | undefined> {
  verifierTableModule(table);
  const db = await obtenirBase();
  return (await db.get(table, id)) as Fiche | undefined;
}

/** The records of one mode: ordinary ones, or the training ones. */
export function fichesDuMode(fiches: readonly Fiche[], formation: boolean): Fiche[] {
  return fiches.filter((f) => (f.est_formation === true) === formation);
}

/**
 * Per module table, the number of records that are not training records (examples included),
 * without reading the tables (see `formation.ts`).
 */
export function compterFichesParTable(): Promise<Record<string, number>> {
  return compterHorsFormation();
}

/** An entry to write with records written as received. */
export interface EntreeJournalDemandee {
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
}

/**
 * Writes records exactly as received (envelope included, computed fields untouched), for the
 * package import and conflict resolution, optionally with one journal entry in the same
 * transaction. Records without a text `id` are refused and nothing is written.
 */
export async function ecrireFichesTellesQuelles(
  table: string,
  fiches: readonly Fiche[],
  journal?: EntreeJournalDemandee,
): Promise<number> {
  verifierTableModule(table);
  const recues = fiches.map(enveloppeRecue);
  const tables = journal ? [table, TABLE_JOURNAL, TABLE_META] : [table, TABLE_META];
  return dansTransaction(tables, async (tx) => {
    const store = tx.objectStore(table);
    // All puts are queued at once: waiting for each in turn costs a round trip per record.
    await Promise.all(recues.map((fiche) => store.put(fiche)));
    await signalerEcriture(tx, table, recues);
    await noterFormationDans(tx, table, recues.filter((f) => f.est_formation === true).map((f) => f.id));
    if (journal) await ajouterJournal(journal.utilisateur, journal.action, journal.cible, journal.details, tx);
    return recues.length;
  });
}
