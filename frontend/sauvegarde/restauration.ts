// Restoring the module tables and the organisation settings from a decrypted backup.
// Each table is brought to the backup's records in one transaction (emptied and refilled, or
// only what differs written), so a failure never leaves a table half-restored; tables restored
// before a failure stay restored.

import { unwrap } from 'idb';
import { MODULES } from '../modules/registre';
import type { Fiche } from '../modules/types';
import { ajouterJournal } from '../stockage/journal';
import { dansTransaction } from '../stockage/base';
import { noterFormationDans } from '../stockage/formation';
import { planifierRestauration } from './planRestauration';
import { CLE_STRUCTURE, TABLE_META, TABLE_PARAMETRES } from '../stockage/schema';
import { signalerRemplacement } from '../stockage/suiviEcritures';

export interface ResultatRestauration {
  tables: number;
  lignes: number;
  /** The settings record found in the backup, if any (it has replaced the stored one). */
  structure?: Record<string, unknown>;
}

function estObjet(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);
}

/**
 * For each module, in registry order, whose table name is a key of the content holding a
 * list: replaces the table's records with the list, unchanged (envelope included, computed
 * fields not recomputed). A `structure` object replaces the stored settings. Accounts,
 * journal, tombstones, invitations and training progress are not touched. Ends with one
 * "RESTAURATION_SAUVEGARDE" entry.
 */
export async function restaurerTables(contenu: unknown, utilisateur: string): Promise<ResultatRestauration> {
  const source = estObjet(contenu) ? contenu : {};
  let tables = 0;
  let lignes = 0;
  for (const module of MODULES) {
    const fiches = source[module.table];
    if (!Array.isArray(fiches)) continue;
    await dansTransaction([module.table, TABLE_META], async (tx) => {
      // Plain requests, queued together and run in order by the transaction, which the caller
      // awaits: no promise per record. A record the table refuses (no text id, a value that
      // cannot be stored) throws here or fails its request; either aborts the whole
      // transaction, and the table keeps its former records.
      const store = unwrap(tx.objectStore(module.table));
      const presents = (await tx.objectStore(module.table).count()) > 0 ? await tx.objectStore(module.table).getAll() : [];
      const plan = planifierRestauration(presents, fiches);
      if (plan.vider) store.clear();
      else for (const id of plan.aSupprimer) store.delete(id as IDBValidKey);
      for (const fiche of plan.aEcrire) store.put(fiche);
      const formation = (fiches as { id?: unknown; est_formation?: unknown }[]).filter((f) => f?.est_formation === true);
      await noterFormationDans(tx, module.table, formation.map((f) => String(f.id)));
      await signalerRemplacement(tx, module.table, fiches as Fiche[]);
    });
    tables++;
    lignes += fiches.length;
  }
  const structure = estObjet(source.structure) ? source.structure : undefined;
  if (structure) {
    await dansTransaction([TABLE_PARAMETRES], async (tx) => {
      await tx.objectStore(TABLE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    });
  }
  await ajouterJournal(utilisateur, 'RESTAURATION_SAUVEGARDE', 'base_locale', `tables=${tables};lignes=${lignes}`);
  return structure ? { tables, lignes, structure } : { tables, lignes };
}
