// The stored tombstone list: reading it, merging received tombstones into it, and applying
// received tombstones (deleting the records they name) for synchronisation packages.

import { estTableModule } from '../modules/registre';
import { ajouterJournal } from './journal';
import { dansTransaction, obtenirBase, type TransactionEcriture } from './base';
import { CLE_TOMBSTONES, TABLE_META } from './schema';
import { fusionnerListesTombstones, lireListeTombstones, type Tombstone } from './tombstones';
import { signalerEcriture } from './suiviEcritures';

/** The stored list, read inside a transaction covering `meta`. */
export async function lireTombstonesDans(tx: TransactionEcriture): Promise<Tombstone[]> {
  const entree = (await tx.objectStore(TABLE_META).get(CLE_TOMBSTONES)) as { valeur?: unknown } | undefined;
  return lireListeTombstones(entree?.valeur);
}

/** Writes the list inside a transaction covering `meta`. */
export async function ecrireTombstonesDans(tx: TransactionEcriture, liste: readonly Tombstone[]): Promise<void> {
  await tx.objectStore(TABLE_META).put({ cle: CLE_TOMBSTONES, valeur: [...liste] });
}

/** The stored tombstone list (empty when missing or unreadable). */
export async function lireTombstones(): Promise<Tombstone[]> {
  const db = await obtenirBase();
  const entree = (await db.get(TABLE_META, CLE_TOMBSTONES)) as { valeur?: unknown } | undefined;
  return lireListeTombstones(entree?.valeur);
}

/** Merges received tombstones into the stored list (at most 2000 kept); returns the list as stored. */
export async function fusionnerTombstones(recues: unknown): Promise<Tombstone[]> {
  const liste = lireListeTombstones(recues);
  return dansTransaction([TABLE_META], async (tx) => {
    const fusion = fusionnerListesTombstones(await lireTombstonesDans(tx), liste);
    await ecrireTombstonesDans(tx, fusion);
    return fusion;
  });
}

/**
 * Applies received tombstones: deletes each named record that exists in a module table (each
 * deletion commits on its own), then merges all of them into the stored list as received,
 * including those naming an unknown table or an empty id, which delete nothing. One
 * "SYNC_TOMBSTONES" entry follows when at least one record was deleted. Returns that count.
 */
export async function appliquerTombstones(recues: unknown, utilisateur: string): Promise<number> {
  const liste = lireListeTombstones(recues);
  if (liste.length === 0) return 0;
  let supprimees = 0;
  for (const t of liste) {
    if (typeof t.table !== 'string' || !estTableModule(t.table)) continue;
    if (typeof t.id !== 'string' || t.id === '') continue;
    const table = t.table;
    const id = t.id;
    const existait = await dansTransaction([table], async (tx) => {
      const store = tx.objectStore(table);
      if ((await store.getKey(id)) === undefined) {
        await signalerEcriture(tx, table);
        return false;
      }
      await store.delete(id);
      await signalerEcriture(tx, table, [], [id]);
      return true;
    });
    if (existait) supprimees++;
  }
  await fusionnerTombstones(liste);
  if (supprimees > 0) await ajouterJournal(utilisateur, 'SYNC_TOMBSTONES', 'sync_locale', `nb=${supprimees}`);
  return supprimees;
}
