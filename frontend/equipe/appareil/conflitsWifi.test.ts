// Conflicts with the main device: the dialog's choices, put-off conflicts kept per account, and a
// refused change merged field by field from the record the edit started from.

import { describe, expect, it } from 'vitest';
import { connecte, fiche, SNAPSHOT, upsert, type Reponse } from './bancEquipe';
import { CLE_CONFLITS_REPORTES } from './conflitsReportes';

describe('Wi-Fi conflicts', () => {
  const conflit = { table: 'contrats', id: 'a', local: fiche('a', 2, { nom: 'moi' }), distant: fiche('a', 5, { nom: 'maître' }), source: 'wifi' as const };

  it('keeping the local version sends it with force and the main version as base, and drops earlier queued edits of it', async () => {
    const b = await connecte({ file: [upsert('a', 'op-1'), upsert('b', 'op-2')] });
    await b.client.choisirConflit(conflit, 'local');
    expect(b.mutations()).toMatchObject([{ type: 'upsert', table: 'contrats', force: true, base_version: 5, record: { nom: 'moi' } }]);
    expect(b.mutations()[0].op_uuid).not.toBe('op-1');
    expect(b.fileStockee().map((m) => m.op_uuid)).toEqual(['op-2']);
  });

  it('kept while the main device is unreachable, the forced edit joins the queue instead', async () => {
    const b = await connecte({ file: [upsert('a', 'op-1')] });
    b.repondre(() => 'panne');
    await b.client.choisirConflit(conflit, 'local');
    const file = b.fileStockee();
    expect(file).toHaveLength(1);
    expect(file[0]).toMatchObject({ type: 'upsert', base_version: 5, record: { nom: 'moi' } });
    expect(file[0].op_uuid).not.toBe('op-1');
  });

  // [case, reply to the forced send, conflict still stored, queue left (op-1 is an earlier edit of the record)]
  it.each<[string, Reponse, boolean, string[]]>([
    ['accepted: settled, the earlier edit leaves the queue', { statut: 200, corps: { ok: true } }, false, []],
    ['session ended (401): the choice waits for the next login, nothing is dropped', { statut: 401, corps: { ok: false } }, true, ['op-1']],
    ['server failure (500): the choice is queued', { statut: 500, corps: { ok: false } }, false, ['forcée']],
    ['"Serveur occupé" (413): the choice is queued', { statut: 413, corps: { ok: false } }, false, ['forcée']],
    ['a rule refuses it (403): dropped, with the reason in the band', { statut: 403, corps: { ok: false } }, false, []],
  ])('"Garder ma version locale", %s', async (_n, reponse, stocke, reste) => {
    const b = await connecte({ file: [{ ...upsert('a', 'op-1'), compte: 'awa' }], reportes: [{ ...conflit, compte: 'awa' }] });
    b.repondre((a) => (a.url.endsWith('/mutate') ? reponse : { statut: 200, corps: SNAPSHOT }));
    await b.client.choisirConflit({ ...conflit }, 'local');
    expect(b.mutations()[0]).toMatchObject({ force: true, base_version: 5 });
    const stockes = JSON.parse(b.local.getItem(CLE_CONFLITS_REPORTES) ?? '[]') as unknown[];
    expect(stockes.length > 0).toBe(stocke);
    expect(b.fileStockee().map((m) => (m.op_uuid === b.mutations()[0].op_uuid ? 'forcée' : m.op_uuid))).toEqual(reste);
    if (typeof reponse === 'object' && reponse.statut === 403) expect(b.client.get().avis).toContain('Action refusée pour votre rôle.');
  });

  it('a put-off conflict keeps the local edit: offered again by "Synchroniser" and after a restart, gone once chosen', async () => {
    const b = await connecte();
    b.repondre((a) => (a.url.endsWith('/mutate') ? { statut: 409, corps: { ok: false, current: conflit.distant } } : { statut: 200, corps: SNAPSHOT }));
    await b.client.envoyerMutation({ type: 'upsert', table: 'contrats', fiche: conflit.local as never, base_version: 1 });
    b.conflits.toutReporter();
    await b.client.synchroniser();
    expect(b.conflits.get()).toMatchObject([{ id: 'a', local: { nom: 'moi' } }]);

    const apres = await connecte({ reportes: JSON.parse(b.local.getItem(CLE_CONFLITS_REPORTES)!) });
    expect(apres.conflits.get()).toMatchObject([{ id: 'a', local: { nom: 'moi' }, source: 'wifi' }]);
    await apres.client.choisirConflit(apres.conflits.get()[0], 'distant');
    apres.conflits.toutReporter();
    await apres.client.synchroniser();
    expect(apres.conflits.get()).toEqual([]);
    expect(apres.mutations()).toEqual([]);
  });
});

describe('a refused change merged field by field', () => {
  const T = 'prestations_mariages';
  const base = { id: 'c1', op_uuid: 'op-3', version_enregistrement: 3, nom_client: 'Mariés Ngoma', lieu_ceremonie: 'Basilique', quantite: 1, prix_unitaire: 300000, montant_total: 300000, montant_verse: 100000, reste_a_payer: 200000, observations: '' };
  // The laptop changed the deposit meanwhile: the main device is at version 4.
  const maitre = { ...base, op_uuid: 'op-pc', version_enregistrement: 4, montant_verse: 150000, reste_a_payer: 150000 };
  const envoi = (valeurs: Record<string, unknown>) => ({
    type: 'upsert' as const, table: T, base_version: 3, base: base as never,
    fiche: { ...base, ...valeurs, op_uuid: 'op-tel', version_enregistrement: 4 } as never,
  });
  const refuserPuis = (b: Awaited<ReturnType<typeof connecte>>, courant: Record<string, unknown>) => {
    let n = 0;
    b.repondre((a) => {
      if (!a.url.endsWith('/mutate')) return { statut: 200, corps: SNAPSHOT };
      return n++ === 0 ? { statut: 409, corps: { ok: false, current: courant } } : { statut: 200, corps: { ok: true } };
    });
  };

  it('the phone changed the venue, the laptop the deposit: merged and sent again without asking, said in one line', async () => {
    const b = await connecte();
    refuserPuis(b, maitre);
    const r = await b.client.envoyerMutation(envoi({ lieu_ceremonie: 'Salle Kintélé' }));
    expect(r).toMatchObject({ statut: 'accepte', message: "Fusion automatique : vos changements (Lieu / Paroisse / Salle) et ceux faits en parallèle sur l'appareil maître (Acompte / Encaissé) sont conservés." });
    const [, fusion] = b.mutations();
    expect(fusion).toMatchObject({ base_version: 4, force: false, record: { lieu_ceremonie: 'Salle Kintélé', montant_verse: 150000, reste_a_payer: 150000, version_enregistrement: 5 } });
    expect(fusion).not.toHaveProperty('base');
    expect(fusion.op_uuid).toBe((fusion.record as Record<string, unknown>).op_uuid);
    expect(b.conflits.get()).toEqual([]);
  });

  it('both changed the venue: the dialog offers that field only; either choice keeps the deposit and the phone\'s note', async () => {
    const b = await connecte();
    const courant = { ...maitre, lieu_ceremonie: 'Paroisse Saint-Pierre' };
    refuserPuis(b, courant);
    const r = await b.client.envoyerMutation(envoi({ lieu_ceremonie: 'Salle Kintélé', observations: 'drone' }));
    expect(r.statut).toBe('conflit');
    const [conflit] = b.conflits.get();
    expect(conflit.local).toMatchObject({ lieu_ceremonie: 'Salle Kintélé', observations: 'drone', montant_verse: 150000 });
    expect(conflit.distant).toMatchObject({ lieu_ceremonie: 'Paroisse Saint-Pierre', observations: 'drone', montant_verse: 150000 });

    b.appels.length = 0;
    await b.client.choisirConflit(conflit, 'local');
    expect(b.mutations()[0]).toMatchObject({ force: true, base_version: 4, record: { lieu_ceremonie: 'Salle Kintélé', observations: 'drone', montant_verse: 150000 } });

    b.appels.length = 0;
    await b.client.choisirConflit(conflit, 'distant');
    expect(b.mutations()[0]).toMatchObject({ force: false, base_version: 4, record: { lieu_ceremonie: 'Paroisse Saint-Pierre', observations: 'drone', montant_verse: 150000 } });
  });

  it('a queued edit replayed against a moved record is merged too', async () => {
    const b = await connecte();
    b.repondre(() => 'panne');
    await b.client.envoyerMutation(envoi({ lieu_ceremonie: 'Salle Kintélé' }));
    expect(b.fileStockee()[0]).toMatchObject({ base: { version_enregistrement: 3 } });
    b.appels.length = 0;
    refuserPuis(b, maitre);
    await b.client.rejouer();
    expect(b.mutations()[1]).toMatchObject({ base_version: 4, record: { lieu_ceremonie: 'Salle Kintélé', montant_verse: 150000 } });
    expect(b.fileStockee()).toEqual([]);
    expect(b.conflits.get()).toEqual([]);
  });
});
