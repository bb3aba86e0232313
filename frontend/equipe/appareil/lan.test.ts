// The LAN client: the requests as the server has always received them, the answers read into
// types (a body that is not the endpoint's JSON said so in French), and the deadline of a call.

import { describe, expect, it } from 'vitest';
import { HorlogeControlee } from '../../commun/horloge';
import {
  appelerLan, DELAI_APPEL_MS, DELAI_SNAPSHOT_MS, lireEcriture, lireInfo, lireInvitation, lireOuverture, lireSel, lireSnapshot, POINTS_LAN,
  requeteLan, type ArgsLogin, type NomPoint,
} from './lan';

const JETON = 't'.repeat(64);
const LOGIN: ArgsLogin = {
  device_label: 'Ordinateur Windows', nouveau_mdp_hash_hex: 'm2', nouveau_pin_hash_hex: 'p2', nouveau_sel_hex: 's2', code_invite: '123456',
  mot_de_passe_hash_hex: 'm1', pin_hash_hex: 'p1', identifiant: 'awa',
};

describe('the requests', () => {
  // [endpoint, arguments, path, method, headers, body text]
  it.each<[NomPoint, object, string, string | undefined, Record<string, string>, string | undefined]>([
    ['info', {}, '/api/wifi/info', undefined, { Accept: 'application/json' }, undefined],
    ['sel', { identifiant: 'awa é&=' }, '/api/wifi/salt?identifiant=awa%20%C3%A9%26%3D', undefined, { Accept: 'application/json' }, undefined],
    ['rejoindre', { device_label: 'iPhone / iPad', code: '123456' }, '/api/wifi/rejoindre', 'POST', { 'Content-Type': 'application/json' },
      '{"code":"123456","device_label":"iPhone / iPad"}'],
    ['login', LOGIN, '/api/wifi/login', 'POST', { 'Content-Type': 'application/json' },
      '{"identifiant":"awa","pin_hash_hex":"p1","mot_de_passe_hash_hex":"m1","code_invite":"123456","nouveau_sel_hex":"s2","nouveau_pin_hash_hex":"p2","nouveau_mdp_hash_hex":"m2","device_label":"Ordinateur Windows"}'],
    ['snapshot', {}, '/api/wifi/snapshot', undefined, { Authorization: `Bearer ${JETON}`, Accept: 'application/json' }, undefined],
    ['mutate', { mutation: { op_uuid: 'o', type: 'delete', table: 't', id: 'a' }, force: true }, '/api/wifi/mutate', 'POST',
      { 'Content-Type': 'application/json', Authorization: `Bearer ${JETON}` }, '{"op_uuid":"o","type":"delete","table":"t","id":"a","force":true}'],
    ['logout', {}, '/api/wifi/logout', 'POST', { Authorization: `Bearer ${JETON}` }, undefined],
  ])('%s', (nom, args, chemin, methode, entetes, corps) => {
    const r = requeteLan(nom, args as never, JETON);
    expect(r.chemin).toBe(chemin);
    expect(r.init.method).toBe(methode);
    // Header order too: the text on the wire stays the same.
    expect(Object.entries(r.init.headers as Record<string, string>)).toEqual(Object.entries(entetes));
    expect(r.init.body).toBe(corps);
  });

  it('the snapshot may take longer than any other answer', () => {
    const delais = Object.entries(POINTS_LAN).map(([nom, p]) => [nom, p.delaiMs]);
    expect(delais.filter(([, d]) => d !== DELAI_APPEL_MS)).toEqual([['snapshot', DELAI_SNAPSHOT_MS]]);
  });
});

describe('the answers', () => {
  it.each<[string, () => unknown, unknown]>([
    ['info: mistyped members keep their defaults', () => lireInfo({ mode_principal: 'oui', app_nom: 'L', revision: '3' }),
      { mode_principal: false, app_nom: 'L', app_version: '', structure_nom: '', revision: 0 }],
    ['a join without the salt is a refusal', () => lireInvitation({ ok: true, identifiant: 'awa' }), { ok: false, erreur: '' }],
    ['a join refused keeps the server\'s words', () => lireInvitation({ ok: false, erreur: 'Cette invitation a été annulée.' }),
      { ok: false, erreur: 'Cette invitation a été annulée.' }],
    ['a salt', () => lireSel({ ok: true, sel_hex: 'ab', a_mot_de_passe: true, premier_acces: 1 }),
      { ok: true, sel_hex: 'ab', a_mot_de_passe: true, premier_acces: false }],
    ['a login without the account is a refusal', () => lireOuverture({ ok: true, token: 'x' }), { ok: false, erreur: '' }],
    ['a login', () => lireOuverture({ ok: true, token: 'x', compte: { id: 'c' }, structure: 'S' }),
      { ok: true, token: 'x', compte: { id: 'c' }, structure: null }],
    ['a snapshot keeps the records of each table, nothing else', () => lireSnapshot({ ok: true, tables: { t: [{ id: 'a' }, 7, null], u: 'x' } }),
      { ok: true, compte: null, structure: null, tables: { t: [{ id: 'a' }], u: [] } }],
    ['a snapshot refused', () => lireSnapshot({ ok: false, erreur: 'Session expirée.' }), { ok: false, erreur: 'Session expirée.' }],
    ['a conflict carries the main device\'s record', () => lireEcriture({ ok: false, conflit: true, current: { id: 'a' } }),
      { ok: false, erreur: '', record: null, current: { id: 'a' } }],
    ['a conflict at the top version carries none', () => lireEcriture({ ok: false, erreur: 'Version maximale', current: null }),
      { ok: false, erreur: 'Version maximale', record: null, current: null }],
  ])('%s', (_n, lire, attendu) => expect(lire()).toEqual(attendu));

  it.each([[[1, 2]], [null], ['texte'], [3]])('%j is not an answer of the server', (brut) => {
    expect(() => lireSnapshot(brut)).toThrow("Réponse illisible de l'appareil maître (snapshot).");
  });
});

describe('a call', () => {
  const transport = (repondre: () => Promise<Response>) => {
    const horloge = new HorlogeControlee();
    const signaux: Array<AbortSignal | null | undefined> = [];
    const fetch = ((_e: RequestInfo | URL, init?: RequestInit) => {
      signaux.push(init?.signal);
      return repondre();
    }) as typeof globalThis.fetch;
    return { horloge, fetch, signaux };
  };
  const json = (statut: number, corps: unknown) => new Response(JSON.stringify(corps), { status: statut, headers: { 'Content-Type': 'application/json' } });

  it('reads the answer with its status; a page that is not the JSON says why', async () => {
    const t = transport(async () => json(409, { ok: false, current: { id: 'a' } }));
    expect(await appelerLan(t, 'mutate', { mutation: {}, force: false }, JETON)).toEqual({
      statut: 409, corps: { ok: false, erreur: '', record: null, current: { id: 'a' } },
    });
    const html = transport(async () => new Response('<html></html>', { status: 200 }));
    expect(await appelerLan(html, 'info', {})).toEqual({ statut: 200, corps: null, illisible: "Réponse illisible de l'appareil maître (info)." });
    const tableau = transport(async () => json(200, []));
    expect(await appelerLan(tableau, 'snapshot', {}, JETON)).toEqual({ statut: 200, corps: null, illisible: "Réponse illisible de l'appareil maître (snapshot)." });
    expect(t.horloge.repetitions + html.horloge.repetitions + tableau.horloge.repetitions).toBe(0);
  });

  it('no answer: null, whether the network fails or nothing comes before the deadline (then the call is abandoned)', async () => {
    const panne = transport(() => Promise.reject(new TypeError('Failed to fetch')));
    expect(await appelerLan(panne, 'info', {})).toBeNull();

    const muet = transport(() => new Promise<Response>(() => undefined));
    let fin: unknown = 'en attente';
    void appelerLan(muet, 'snapshot', {}, JETON).then((r) => (fin = r));
    muet.horloge.avancer(DELAI_APPEL_MS);
    await Promise.resolve();
    expect(fin).toBe('en attente');
    muet.horloge.avancer(DELAI_SNAPSHOT_MS - DELAI_APPEL_MS);
    await Promise.resolve();
    expect(fin).toBeNull();
    expect(muet.signaux[0]?.aborted).toBe(true);
    expect(muet.horloge.repetitions).toBe(0);
  });
});
