// Changes on their way to the main device: the module screen's sender, the queue kept in memory
// when the browser refuses it, the deadline of a stalled Wi-Fi, the replay and the 4-second cycle.

import { describe, expect, it } from 'vitest';
import { connecte, fiche, laisserFiler, SNAPSHOT, upsert, type Reponse } from './bancEquipe';
import { PERIODE_CYCLE_MS } from '../clientEquipe';
import type { MutationEnFile } from './fileAttente';
import { DELAI_APPEL_MS, DELAI_SNAPSHOT_MS } from './lan';
import { MESSAGES } from './messagesEquipe';

describe('sending a change', () => {
  const changement = { type: 'upsert' as const, table: 'contrats', fiche: fiche('a', 2, { op_uuid: 'op-1' }) as never, base_version: 1 };
  const cas: Array<[string, () => Reponse, string, string]> = [
    ['no answer: queued and shown first at once', () => 'panne', 'hors_ligne', MESSAGES.horsLigne],
    ['a reply that is not JSON counts as no answer', () => 'html', 'hors_ligne', MESSAGES.horsLigne],
    ['403 without text', () => ({ statut: 403, corps: { ok: false } }), 'refuse', 'Action refusée pour votre rôle.'],
    ['403 with the server text', () => ({ statut: 403, corps: { ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' } }), 'refuse', 'Rôle Lecteur : accès strictement en lecture seule.'],
    ['409 with the current record', () => ({ statut: 409, corps: { ok: false, current: fiche('a', 3) } }), 'conflit', MESSAGES.conflit],
    ['401 ends the session', () => ({ statut: 401, corps: { ok: false, erreur: 'Session révoquée par le Propriétaire.' } }), 'refuse', 'Session révoquée par le Propriétaire.'],
    ['"Serveur occupé" (413): queued, sent again later', () => ({ statut: 413, corps: { ok: false, erreur: 'Serveur occupé : réessayez.' } }), 'hors_ligne', MESSAGES.occupe],
    ['a server failure (500): queued, sent again later', () => ({ statut: 500, corps: { ok: false, erreur: 'Erreur interne du serveur Wi-Fi : x' } }), 'hors_ligne', MESSAGES.occupe],
    ['400 on a rule: refused with the server text, not queued', () => ({ statut: 400, corps: { ok: false, erreur: 'Enregistrement manquant.' } }), 'refuse', 'Enregistrement manquant.'],
  ];
  it.each(cas)('%s', async (_n, reponse, statut, message) => {
    const b = await connecte();
    b.repondre((a) => (a.url.endsWith('/mutate') ? reponse() : { statut: 200, corps: SNAPSHOT }));
    const r = await b.client.envoyerMutation(changement);
    expect(r).toMatchObject({ statut, message });
    expect(b.mutations()[0]).toMatchObject({ op_uuid: 'op-1', base_version: 1, force: false });
    const e = b.client.get();
    if (statut === 'hors_ligne') {
      // A busy server did answer: the device is still online.
      expect(e.enLigne).toBe(message === MESSAGES.occupe);
      expect(b.fileStockee().map((m) => m.op_uuid)).toEqual(['op-1']);
      expect(e.tables.contrats.map((f) => f.version_enregistrement)).toEqual([2, 1]);
    } else expect(b.fileStockee()).toEqual([]);
    if (statut === 'conflit') expect(b.conflits.get()).toMatchObject([{ table: 'contrats', id: 'a', source: 'wifi', distant: { version_enregistrement: 3 } }]);
    if (message.startsWith('Session')) expect(e).toMatchObject({ jeton: null, compte: null, message });
  });

  it('an accepted new record is sent without base_version and the snapshot is read again', async () => {
    const b = await connecte();
    const r = await b.client.envoyerMutation({ type: 'upsert', table: 'contrats', fiche: fiche('n', 1) as never, base_version: 0 });
    expect(r.statut).toBe('accepte');
    expect(b.mutations()[0]).not.toHaveProperty('base_version');
    await laisserFiler();
    expect(b.appels.at(-1)!.url).toBe('/api/wifi/snapshot');
    // Once more when the main device has merged it, then only on the ticks.
    b.appels.length = 0;
    b.horloge.avancer(2500);
    await laisserFiler();
    expect(b.appels.map((a) => a.url)).toEqual(['/api/wifi/snapshot']);
    b.horloge.avancer(1400);
    await laisserFiler();
    expect(b.appels).toHaveLength(1);
  });
});

describe('a browser that cannot store the queue', () => {
  it('keeps the change in memory, says so instead of "brouillon local", and still replays it', async () => {
    const plein = { plein: true };
    const b = await connecte({ plein });
    b.repondre((a) => (a.url.endsWith('/mutate') ? 'panne' : { statut: 200, corps: SNAPSHOT }));
    const r = await b.client.envoyerMutation({ type: 'upsert', table: 'contrats', fiche: fiche('a', 2, { op_uuid: 'op-1' }) as never, base_version: 1 });
    expect(r).toMatchObject({ statut: 'hors_ligne', message: MESSAGES.horsLigneNonStocke });
    expect(b.fileStockee()).toEqual([]);
    expect(b.client.get()).toMatchObject({ fileNonStockee: true, file: [{ op_uuid: 'op-1' }] });
    // A second change while still refused: both wait, in order.
    await b.client.envoyerMutation({ type: 'delete', table: 'contrats', id: 'b' });
    expect(b.client.get().file.map((m) => m.type)).toEqual(['upsert', 'delete']);

    b.repondre((a) => ({ statut: 200, corps: a.url.endsWith('/mutate') ? { ok: true } : SNAPSHOT }));
    await b.client.cycle();
    expect(b.mutations().slice(-2).map((m) => m.type)).toEqual(['upsert', 'delete']);
    expect(b.client.get().file).toEqual([]);

    // Storage works again: the next queued change is stored and the notice goes.
    plein.plein = false;
    b.repondre((a) => (a.url.endsWith('/mutate') ? 'panne' : { statut: 200, corps: SNAPSHOT }));
    expect((await b.client.envoyerMutation({ type: 'delete', table: 'contrats', id: 'a' })).message).toBe(MESSAGES.horsLigne);
    expect(b.fileStockee()).toHaveLength(1);
    expect(b.client.get().fileNonStockee).toBe(false);
  });
});

describe('a stalled Wi-Fi', () => {
  it('a save waits at most the deadline, then is queued; the call is abandoned', async () => {
    const b = await connecte();
    b.repondre(() => 'muet');
    let fin: { statut: string; message?: string } | null = null;
    void b.client.envoyerMutation({ type: 'upsert', table: 'contrats', fiche: fiche('a', 2, { op_uuid: 'op-1' }) as never, base_version: 1 }).then((r) => (fin = r));
    await laisserFiler();
    expect(fin).toBeNull();
    b.horloge.avancer(DELAI_APPEL_MS);
    await laisserFiler();
    expect(fin).toMatchObject({ statut: 'hors_ligne', message: MESSAGES.horsLigne });
    expect(b.fileStockee().map((m) => m.op_uuid)).toEqual(['op-1']);
    expect(b.appels[0].signal?.aborted).toBe(true);
  });

  it('a stalled refresh does not stop the 4-second cycle for good', async () => {
    const b = await connecte();
    b.repondre(() => 'muet');
    b.horloge.avancer(PERIODE_CYCLE_MS);
    await laisserFiler();
    expect(b.appels).toHaveLength(1);
    b.horloge.avancer(DELAI_SNAPSHOT_MS);
    await laisserFiler();
    expect(b.client.get().enLigne).toBe(false);
    b.repondre(() => ({ statut: 200, corps: SNAPSHOT }));
    const avant = b.appels.length;
    b.horloge.avancer(PERIODE_CYCLE_MS);
    await laisserFiler();
    expect(b.appels.length).toBeGreaterThan(avant);
    expect(b.client.get().enLigne).toBe(true);
  });
});

describe('replaying three queued changes', () => {
  const file = [upsert('a', 'op-1'), upsert('a', 'op-2', 3), { op_uuid: 'op-3', type: 'delete', table: 'contrats', id: 'b', cree_le: '' } as MutationEnFile];
  const occupe = { statut: 413, corps: { ok: false, erreur: 'Serveur occupé : trop de données en cours de réception. Réessayez dans quelques secondes.' } };
  // [case, rank of the odd reply (0: none), the odd reply, queue left, snapshot read, notice shown]
  it.each<[string, number, Reponse, string[], boolean, string]>([
    ['the first finds no answer: all three stay, in order', 1, 'panne', ['op-1', 'op-2', 'op-3'], false, ''],
    ['the second finds no answer: the last two stay', 2, 'panne', ['op-2', 'op-3'], false, ''],
    ['all answered: none stays, the snapshot is read', 0, 'panne', [], true, ''],
    ['a 401 ends the session and keeps the queue whole', 2, { statut: 401, corps: { ok: false } }, ['op-1', 'op-2', 'op-3'], false, ''],
    ['"Serveur occupé" (413) on the second: it and the last stay', 2, occupe, ['op-2', 'op-3'], false, ''],
    ['a server failure (500) on the first: all three stay', 1, { statut: 500, corps: { ok: false, erreur: 'Erreur interne du serveur Wi-Fi : disque plein' } }, ['op-1', 'op-2', 'op-3'], false, ''],
    ['a time-out reply (408) on the third: it stays', 3, { statut: 408, corps: { ok: false } }, ['op-3'], false, ''],
    ['a 403 drops only that change, and says why', 2, { statut: 403, corps: { ok: false } }, [], true, "Une opération en attente a été refusée par l'appareil maître : Action refusée pour votre rôle."],
    ['a 400 drops only that change, with the server text', 2, { statut: 400, corps: { ok: false, erreur: 'Enregistrement manquant.' } }, [], true, "Une opération en attente a été refusée par l'appareil maître : Enregistrement manquant."],
    ['ok false drops it too', 3, { statut: 200, corps: { ok: false, erreur: 'Non.' } }, [], true, "Une opération en attente a été refusée par l'appareil maître : Non."],
  ])('%s', async (_n, rang, reponse, reste, rafraichi, avis) => {
    const b = await connecte({ file });
    let n = 0;
    b.repondre((a) => {
      if (!a.url.endsWith('/mutate')) return { statut: 200, corps: SNAPSHOT };
      n++;
      return n === rang ? reponse : { statut: 200, corps: { ok: true } };
    });
    await b.client.rejouer();
    expect(b.fileStockee().map((m) => m.op_uuid)).toEqual(reste);
    expect(b.client.get().file.map((m) => m.op_uuid)).toEqual(reste);
    expect(b.appels.some((a) => a.url.endsWith('/snapshot'))).toBe(rafraichi);
    expect(b.client.get().avis).toBe(avis);
    if (typeof reponse === 'object' && reponse.statut === 401) expect(b.client.get().message).toBe(MESSAGES.sessionRevoquee);
  });

  it('a change queued while the replay waits stays queued', async () => {
    const b = await connecte({ file: [upsert('a', 'op-1')] });
    b.repondre((a) => {
      if (a.url.endsWith('/mutate') && a.corps!.op_uuid === 'op-1') b.client.mettreEnFile(upsert('b', 'op-9'));
      return { statut: 200, corps: a.url.endsWith('/snapshot') ? SNAPSHOT : { ok: true } };
    });
    await b.client.rejouer();
    expect(b.fileStockee().map((m) => m.op_uuid)).toEqual(['op-9']);
  });
});

describe('timers', () => {
  it('every 4 s: refresh with an empty queue, replay otherwise; a refresh without answer goes offline', async () => {
    const b = await connecte();
    b.horloge.avancer(4000);
    await laisserFiler();
    expect(b.appels.map((a) => a.url)).toEqual(['/api/wifi/snapshot']);
    b.client.mettreEnFile(upsert('a', 'op-1'));
    b.repondre(() => 'panne');
    b.horloge.avancer(4000);
    await laisserFiler();
    expect(b.appels.at(-1)!.url).toBe('/api/wifi/mutate');
    expect(b.client.get().enLigne).toBe(false);
    expect(b.fileStockee()).toHaveLength(1);
  });

});
