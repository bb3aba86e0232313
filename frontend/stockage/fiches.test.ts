import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { lireJournal, verifierJournal } from './journal';
import { baseVide } from './aideTests';
import { obtenirBase } from './base';
import { chargerExemples, effacerExemples } from './exemples';
import {
  compterFichesParTable,
  ecrireFichesTellesQuelles,
  enregistrerFiche,
  fichesDuMode,
  lireFiche,
  listerFiches,
  supprimerFiches,
} from './fiches';
import type { Fiche } from '../modules/types';
import { ecrireMeta, lireMeta } from './tables';
import { appliquerTombstones, fusionnerTombstones, lireTombstones } from './tombstonesBase';
import { CLE_TOMBSTONES, VERSION_BASE } from './schema';

const T = 'prestations_mariages';
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

beforeEach(async () => {
  await baseVide();
  // Only Date is frozen: fake-indexeddb schedules its work on real timers.
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-12-01T02:05:12.344Z'));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const avancer = (ms: number) => vi.setSystemTime(Date.now() + ms);
const actions = async () => (await lireJournal()).map((e) => `${e.action} ${e.cible} ${e.details}`);

describe('save record', () => {
  it('creates, modifies, then ignores a replayed operation', async () => {
    const cree = await enregistrerFiche(T, { nom_client: 'A', quantite: 1 }, 'patron');
    expect(cree.id).toMatch(UUID);
    expect(cree.op_uuid).toMatch(UUID);
    expect(cree).toMatchObject({ version_enregistrement: 1, est_exemple: false, est_formation: false });
    expect(cree.cree_le).toBe('2026-12-01T02:05:12.344Z');
    expect(cree.modifie_le).toBe(cree.cree_le);

    avancer(1000);
    const modifiee = await enregistrerFiche(T, { id: cree.id, nom_client: 'B' }, 'patron');
    expect(modifiee).toMatchObject({ version_enregistrement: 2, cree_le: cree.cree_le, nom_client: 'B', quantite: 1 });
    expect(modifiee.modifie_le).toBe('2026-12-01T02:05:13.344Z');
    expect(modifiee.op_uuid).not.toBe(cree.op_uuid);

    avancer(1000);
    const rejouee = await enregistrerFiche(T, { id: cree.id, op_uuid: modifiee.op_uuid, nom_client: 'C' }, 'patron');
    expect(rejouee).toEqual(modifiee);
    expect(await lireFiche(T, cree.id)).toEqual(modifiee);
    expect(await actions()).toEqual([`CREATION ${T}:${cree.id} version=1`, `MODIFICATION ${T}:${cree.id} version=2`]);
  });

  it('writes one CREATION for a change received twice', async () => {
    const change = { id: 'fiche-1', op_uuid: 'op-1', nom_client: 'X' };
    await enregistrerFiche(T, change, 'collab_wifi');
    await enregistrerFiche(T, change, 'collab_wifi');
    expect(await actions()).toEqual([`CREATION ${T}:fiche-1 version=1`]);
  });

  it('ignores the envelope values a caller passes, except est_exemple', async () => {
    const f = await enregistrerFiche(
      T,
      { version_enregistrement: 41, cree_le: '1999-01-01T00:00:00.000Z', modifie_le: 'x', est_formation: true, est_exemple: true },
      'patron',
    );
    expect(f).toMatchObject({ version_enregistrement: 1, cree_le: '2026-12-01T02:05:12.344Z', est_formation: false, est_exemple: true });
  });

  it('refuses a table that is not a module table', async () => {
    await expect(enregistrerFiche('comptes', {}, 'patron')).rejects.toThrow('Table inconnue : comptes');
  });

  it('in training mode marks the record and writes neither journal nor tombstone change', async () => {
    await supprimerFiches(T, ['f1'], 'patron');
    const f = await enregistrerFiche(T, { id: 'f1', nom_client: 'Essai' }, 'patron', true);
    expect(f.est_formation).toBe(true);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['f1']);
    expect(await actions()).toEqual([`SUPPRESSION_GROUPEE ${T} nb=1`]);
    await enregistrerFiche(T, { nom_client: 'Vrai' }, 'patron');
    expect((await compterFichesParTable())[T]).toBe(1);
    expect(fichesDuMode(await listerFiches(T), false).map((x) => x.nom_client)).toEqual(['Vrai']);
  });
});

describe('delete records and tombstones', () => {
  it('writes one entry per group and one tombstone per id; a repeat updates in place', async () => {
    await enregistrerFiche(T, { id: 'a' }, 'patron');
    await enregistrerFiche(T, { id: 'b' }, 'patron');
    expect(await supprimerFiches(T, ['a', 'b'], 'gerant')).toBe(2);
    expect(await listerFiches(T)).toEqual([]);
    expect((await actions()).at(-1)).toBe(`SUPPRESSION_GROUPEE ${T} nb=2`);
    expect(await lireTombstones()).toEqual([
      { table: T, id: 'a', deleted_at: '2026-12-01T02:05:12.344Z', deleted_by: 'gerant' },
      { table: T, id: 'b', deleted_at: '2026-12-01T02:05:12.344Z', deleted_by: 'gerant' },
    ]);
    avancer(5000);
    expect(await supprimerFiches(T, ['a'], 'patron')).toBe(1);
    const tombstones = await lireTombstones();
    expect(tombstones.map((t) => `${t.id} ${t.deleted_at} ${t.deleted_by}`)).toEqual([
      'a 2026-12-01T02:05:17.344Z patron',
      'b 2026-12-01T02:05:12.344Z gerant',
    ]);
  });

  it('counts ids given, existing or not; an empty list does nothing', async () => {
    expect(await supprimerFiches(T, [], 'patron')).toBe(0);
    expect(await actions()).toEqual([]);
    expect(await supprimerFiches(T, ['absent'], 'patron')).toBe(1);
  });

  it('keeps the last 2000 tombstones', async () => {
    const ids = Array.from({ length: 2000 }, (_, i) => `id-${i}`);
    await supprimerFiches(T, ids, 'patron');
    await supprimerFiches(T, ['id-2000'], 'patron');
    const restants = await lireTombstones();
    expect(restants).toHaveLength(2000);
    expect(restants[0].id).toBe('id-1');
    expect(restants.at(-1)?.id).toBe('id-2000');
  });

  it('removes the tombstone of a record saved again', async () => {
    await supprimerFiches(T, ['x', 'y'], 'patron');
    await enregistrerFiche(T, { id: 'x' }, 'patron');
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['y']);
  });

  it('reads an unreadable stored list as empty and overwrites it on the next deletion', async () => {
    await ecrireMeta(CLE_TOMBSTONES, 'pas une liste');
    expect(await lireTombstones()).toEqual([]);
    await enregistrerFiche(T, { id: 'x' }, 'patron');
    await supprimerFiches(T, ['x'], 'patron');
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['x']);
  });

  it('merges received tombstones: same pair replaced in place, new ones appended', async () => {
    await supprimerFiches(T, ['a', 'b'], 'patron');
    const fusion = await fusionnerTombstones([
      { table: T, id: 'a', deleted_at: '2027-01-01T00:00:00.000Z', deleted_by: 'autre' },
      { table: 'forfaits_albums_photo', id: 'a', deleted_at: '2027-01-01T00:00:00.000Z', deleted_by: 'autre' },
    ]);
    expect(fusion.map((t) => `${t.table}/${t.id}/${t.deleted_by}`)).toEqual([
      `${T}/a/autre`,
      `${T}/b/patron`,
      'forfaits_albums_photo/a/autre',
    ]);
    expect(await lireTombstones()).toEqual(fusion);
  });

  it('applies received tombstones: only known tables and non-empty ids delete, all are merged', async () => {
    await enregistrerFiche(T, { id: 'r1' }, 'patron');
    await enregistrerFiche(T, { id: 'r2' }, 'patron');
    const recues = [
      { table: T, id: 'r1', deleted_at: '2026-12-02T00:00:00.000Z', deleted_by: 'bureau' },
      { table: 'inconnue', id: 'r2', deleted_at: '2026-12-02T00:00:00.000Z', deleted_by: 'bureau' },
      { table: T, id: '', deleted_at: '2026-12-02T00:00:00.000Z', deleted_by: 'bureau' },
      { table: T, id: 'jamais-vu', deleted_at: '2026-12-02T00:00:00.000Z', deleted_by: 'bureau' },
    ];
    expect(await appliquerTombstones(recues, 'patron')).toBe(1);
    expect((await listerFiches(T)).map((f) => f.id)).toEqual(['r2']);
    expect(await lireTombstones()).toEqual(recues);
    expect((await actions()).at(-1)).toBe('SYNC_TOMBSTONES sync_locale nb=1');

    expect(await appliquerTombstones([recues[1]], 'patron')).toBe(0);
    expect((await actions()).at(-1)).toBe('SYNC_TOMBSTONES sync_locale nb=1');
    expect(await appliquerTombstones('rien', 'patron')).toBe(0);
  });
});

describe('atomic save and delete', () => {
  // The failure: a journal append that fails after the record was written must take the
  // record and the tombstone change down with it. The journal id is forced onto an existing
  // entry's id, so the database refuses the insert.
  async function idJournalDejaPris(): Promise<void> {
    const existant = (await lireJournal())[0].id;
    vi.spyOn(crypto, 'randomUUID').mockReturnValue(existant as ReturnType<typeof crypto.randomUUID>);
  }

  it('save: neither the record nor the tombstone removal remains', async () => {
    await enregistrerFiche(T, { id: 'x', op_uuid: 'op-1', nom_client: 'Avant' }, 'patron');
    await supprimerFiches(T, ['x'], 'patron');
    await idJournalDejaPris();
    await expect(enregistrerFiche(T, { id: 'x', op_uuid: 'op-2', nom_client: 'Après' }, 'patron')).rejects.toMatchObject({
      name: 'ConstraintError',
    });
    vi.restoreAllMocks();
    expect(await lireFiche(T, 'x')).toBeUndefined();
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['x']);
    expect((await verifierJournal()).total).toBe(2);
  });

  it('delete: the records stay and no tombstone is added', async () => {
    await enregistrerFiche(T, { id: 'x', op_uuid: 'op-1' }, 'patron');
    await idJournalDejaPris();
    await expect(supprimerFiches(T, ['x'], 'patron')).rejects.toMatchObject({ name: 'ConstraintError' });
    vi.restoreAllMocks();
    expect(await lireFiche(T, 'x')).toBeDefined();
    expect(await lireMeta(CLE_TOMBSTONES)).toBeUndefined();
  });
});

describe('examples', () => {
  it('loads 15 with computed fields, then 0; clearing keeps an edited one and adds no tombstone', async () => {
    expect(await chargerExemples('patron')).toBe(15);
    expect(await chargerExemples('patron')).toBe(0);
    expect((await actions()).slice(-2)).toEqual(['GENERATION_EXEMPLES tous_modules nb=15', 'GENERATION_EXEMPLES tous_modules nb=0']);

    const premier = await lireFiche(T, 'ex-module1-1');
    expect(premier).toMatchObject({
      op_uuid: 'op-ex-module1-1',
      version_enregistrement: 1,
      est_exemple: true,
      est_formation: false,
      montant_total: 350000,
      reste_a_payer: 150000,
      cree_le: '2026-12-01T02:05:12.344Z',
    });
    expect(await lireFiche('forfaits_albums_photo', 'ex-module2-1')).toMatchObject({ montant_total: 350000 });
    expect(Object.values(await compterFichesParTable())).toEqual([3, 3, 3, 3, 3]);

    // The record form saves with est_exemple false: the example becomes an ordinary record.
    await enregistrerFiche(T, { id: 'ex-module1-2', est_exemple: false, statut: 'Album & Clé USB livrés' }, 'patron');
    const tombstonesAvant = await lireTombstones();
    expect(await effacerExemples('patron')).toBe(14);
    expect((await listerFiches(T)).map((f) => f.id)).toEqual(['ex-module1-2']);
    expect(await lireTombstones()).toEqual(tombstonesAvant);
    expect((await actions()).at(-1)).toBe('EFFACEMENT_EXEMPLES tous_modules nb=14');

    // Loading again skips the edited example and recreates the 14 others.
    expect(await chargerExemples('patron')).toBe(14);
    expect(await lireFiche(T, 'ex-module1-2')).toMatchObject({ statut: 'Album & Clé USB livrés', version_enregistrement: 2 });
  });
});

describe('clearing examples while a record is saved', () => {
  // The failure: clearing read the examples in one transaction and deleted them in another, so
  // an example saved as an ordinary record in between was deleted all the same.
  it('keeps an example turned ordinary by a save queued during the clearing', async () => {
    await chargerExemples('patron');
    const effacement = effacerExemples('patron');
    const sauvegarde = enregistrerFiche(T, { id: 'ex-module1-2', est_exemple: false, statut: 'Album & Clé USB livrés' }, 'patron');
    const [nb] = await Promise.all([effacement, sauvegarde]);
    expect(await lireFiche(T, 'ex-module1-2')).toMatchObject({ est_exemple: false, statut: 'Album & Clé USB livrés' });
    expect(nb).toBe(15);
    expect((await listerFiches(T)).map((f) => f.id)).toEqual(['ex-module1-2']);
  });

  it('writes nothing when its journal entry fails: every example stays', async () => {
    await chargerExemples('patron');
    const existant = (await lireJournal())[0].id;
    vi.spyOn(crypto, 'randomUUID').mockReturnValue(existant as ReturnType<typeof crypto.randomUUID>);
    await expect(effacerExemples('patron')).rejects.toMatchObject({ name: 'ConstraintError' });
    vi.restoreAllMocks();
    expect(Object.values(await compterFichesParTable())).toEqual([3, 3, 3, 3, 3]);
  });
});

describe('records written as received', () => {
  const recue = {
    id: 'r1',
    op_uuid: 'op-distant',
    version_enregistrement: 9,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: '2026-02-01T00:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    quantite: 2,
    prix_unitaire: 10,
    montant_total: 999,
  } as Fiche;

  it('keeps envelope and computed values, with the journal entry in the same step', async () => {
    const entree = { utilisateur: 'patron', action: 'CONFLIT_RESOLU_DISTANT', cible: `${T}:r1`, details: 'version=9' };
    expect(await ecrireFichesTellesQuelles(T, [recue], entree)).toBe(1);
    expect(await lireFiche(T, 'r1')).toEqual(recue);
    expect(await actions()).toEqual([`CONFLIT_RESOLU_DISTANT ${T}:r1 version=9`]);
  });

  it('writes nothing when one record has no id', async () => {
    await expect(ecrireFichesTellesQuelles(T, [recue, { quantite: 1 } as unknown as Fiche])).rejects.toThrow(
      'Fiche sans identifiant.',
    );
    expect(await listerFiches(T)).toEqual([]);
  });
});

describe('database name and tables', () => {
  it('opens zerpal_com_zerpal_lumivane at the current schema version with every table', async () => {
    const db = await obtenirBase();
    expect(db.name).toBe('zerpal_com_zerpal_lumivane');
    expect(db.version).toBe(VERSION_BASE);
    expect([...db.objectStoreNames].sort()).toEqual(
      [
        'caisse_photographe',
        'clients_equipe_photo',
        'comptes',
        'forfaits_albums_photo',
        'formation',
        'journal',
        'materiel_photo_lumiere',
        'meta',
        'parametres',
        'prestations_mariages',
      ].sort(),
    );
    const tx = db.transaction(T);
    expect([...tx.store.indexNames].sort()).toEqual(
      ['cree_le', 'est_exemple', 'est_formation', 'numero_contrat', 'date_evenement', 'nom_client', 'type_evenement'].sort(),
    );
  });
});
