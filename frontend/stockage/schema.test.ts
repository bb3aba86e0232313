import { openDB } from 'idb';
import { beforeEach, describe, expect, it } from 'vitest';
import { NOM_BASE_DONNEES } from '../commun/constantes';
import { ajouterJournal, verifierJournal } from './journal';
import { construireEntree } from '../securite/journalChaine';
import { baseVide } from './aideTests';
import { fermerBase, obtenirBase } from './base';
import { MIGRATIONS, TABLE_JOURNAL, TABLE_META, TABLES, VERSION_BASE } from './schema';

beforeEach(baseVide);

/** A database as the first version made it, with two journal entries and a meta entry. */
async function baseVersion1(): Promise<void> {
  const db = await openDB(NOM_BASE_DONNEES, 1, { upgrade: (d, _a, _n, tx) => MIGRATIONS[0](d, tx) });
  const a = construireEntree(undefined, { id: 'b', horodatage: '2026-12-01T08:00:00.000Z', utilisateur: 'patron', action: 'INITIALISATION', cible: 'appareil_maitre', details: 'Studio' });
  const b = construireEntree(a, { id: 'a', horodatage: '2026-12-01T08:00:00.001Z', utilisateur: 'patron', action: 'MAJ_PARAMETRES', cible: 'structure', details: 'Studio' });
  await db.put(TABLE_JOURNAL, a);
  await db.put(TABLE_JOURNAL, b);
  await db.put(TABLE_META, { cle: 'invitations_equipe', valeur: [{ code: 'X' }] });
  db.close();
}

describe('opening a database made by an earlier version', () => {
  it('keeps every entry, adds what the new version reads, and appends after the last entry', async () => {
    await baseVersion1();
    const db = await obtenirBase();
    expect(db.version).toBe(VERSION_BASE);
    expect([...db.objectStoreNames].sort()).toEqual(TABLES.map((t) => t.nom).sort());
    for (const table of TABLES) expect([...db.transaction(table.nom).store.indexNames].sort()).toEqual([...table.index].sort());
    expect(await db.get(TABLE_META, 'invitations_equipe')).toEqual({ cle: 'invitations_equipe', valeur: [{ code: 'X' }] });

    const suivante = await ajouterJournal('patron', 'CREATION', 't:1', 'version=1');
    expect(suivante.rang_ajout).toBe(3);
    expect(await verifierJournal()).toEqual({ intact: true, total: 3 });
  });

  it('creates the current schema in one go on a new installation', async () => {
    const db = await obtenirBase();
    expect(db.version).toBe(VERSION_BASE);
    expect([...db.transaction(TABLE_JOURNAL).store.indexNames]).toContain('rang_ajout');
    await fermerBase();
  });
});
