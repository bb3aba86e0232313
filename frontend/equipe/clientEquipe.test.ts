import { describe, expect, it } from 'vitest';
import { stockageMemoire, stockageTolerant } from '../commun/stockageLocal';
import { ServiceConflits } from '../services/conflits';
import { HorlogeControlee } from '../commun/horloge';
import {
  ClientEquipe, CLE_CONFLITS_REPORTES, CLE_FILE_HORS_LIGNE, CLE_JETON_EQUIPE, connexionVide, DELAI_APPEL_MS, DELAI_SNAPSHOT_MS, MESSAGES,
  PERIODE_CYCLE_MS, type MutationEnFile,
} from './clientEquipe';
import { chiffresInvitation, estSecondaireSelon, fautDemander, libelleAppareil, superposerFile } from './regles';

type Reponse = { statut: number; corps?: unknown } | 'panne' | 'html' | 'muet';
interface Appel { url: string; methode: string; corps: Record<string, unknown> | null; entetes: Record<string, string>; signal?: AbortSignal | null }

const COMPTE = { id: 'c1', identifiant: 'awa', nom_complet: 'Awa Diop', role: 'operateur' };
const fiche = (id: string, v = 1, extra: Record<string, unknown> = {}) => ({ id, op_uuid: `op-${id}-${v}`, version_enregistrement: v, ...extra });
const SNAPSHOT = { ok: true, compte: COMPTE, structure: { nomOrganisme: 'Studio Lumière' }, tables: { contrats: [fiche('a'), fiche('b')] } };

/** A LAN server double: each call goes to `repondre`, which may be changed between steps. */
function banc(options: { jeton?: string; file?: MutationEnFile[]; reportes?: unknown[]; plein?: { plein: boolean }; local?: Storage; compte?: object } = {}) {
  const appels: Appel[] = [];
  const snapshot = options.compte ? { ...SNAPSHOT, compte: options.compte } : SNAPSHOT;
  let repondre: (a: Appel) => Reponse = (a) => (a.url.includes('snapshot') ? { statut: 200, corps: snapshot } : { statut: 200, corps: { ok: true } });
  const local = options.local ?? stockageMemoire();
  const session = stockageMemoire();
  if (options.jeton) session.setItem(CLE_JETON_EQUIPE, options.jeton);
  if (options.file) local.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify(options.file));
  if (options.reportes) local.setItem(CLE_CONFLITS_REPORTES, JSON.stringify(options.reportes));
  const horloge = new HorlogeControlee(Date.UTC(2026, 11, 1));
  const conflits = new ServiceConflits();
  const fetch = (async (entree: RequestInfo | URL, init?: RequestInit) => {
    const a: Appel = {
      url: String(entree),
      methode: init?.method ?? 'GET',
      corps: typeof init?.body === 'string' ? (JSON.parse(init.body) as Record<string, unknown>) : null,
      entetes: (init?.headers ?? {}) as Record<string, string>,
      signal: init?.signal,
    };
    appels.push(a);
    const r = repondre(a);
    // A stalled Wi-Fi: no answer and no error, ever.
    if (r === 'muet') return new Promise<Response>(() => undefined);
    if (r === 'panne') throw new TypeError('Failed to fetch');
    if (r === 'html') return new Response('<html></html>', { status: 200, headers: { 'Content-Type': 'text/html' } });
    return new Response(JSON.stringify(r.corps ?? {}), { status: r.statut, headers: { 'Content-Type': 'application/json' } });
  }) as typeof globalThis.fetch;
  // As in the page: the browser's storage behind the tolerant wrapper; `plein` makes it refuse writes (full quota).
  const plein = options.plein;
  const stockageLocal = stockageTolerant(() => ({
    getItem: (k: string) => local.getItem(k),
    setItem: (k: string, v: string) => {
      if (plein?.plein) throw new DOMException('quota', 'QuotaExceededError');
      local.setItem(k, v);
    },
    removeItem: (k: string) => local.removeItem(k),
  }));
  const client = new ClientEquipe({
    stockageLocal, stockageSession: session, fetch, horloge, conflits,
    agent: 'Mozilla/5.0 (Linux; Android 14)', deriver: async (secret, sel) => `h(${secret},${sel})`,
  });
  return {
    client, appels, local, session, horloge, conflits,
    repondre: (f: (a: Appel) => Reponse) => (repondre = f),
    mutations: () => appels.filter((a) => a.url.endsWith('/mutate')).map((a) => a.corps!),
    fileStockee: () => JSON.parse(local.getItem(CLE_FILE_HORS_LIGNE) ?? '[]') as MutationEnFile[],
  };
}

/** Lets the pending calls and their replies run. */
const laisserFiler = async () => {
  for (let i = 0; i < 10; i++) await new Promise((r) => setTimeout(r, 0));
};

async function connecte(options: Parameters<typeof banc>[0] = {}) {
  const b = banc({ jeton: 'j'.repeat(64), ...options });
  expect(await b.client.detecter({ invite: '', cheminRejoindre: true, dansHote: false, marqueur: true })).toBe(true);
  expect(b.client.get().compte).toEqual(options.compte ?? COMPTE);
  b.appels.length = 0;
  return b;
}

const upsert = (id: string, op: string, v = 2): MutationEnFile => ({ op_uuid: op, type: 'upsert', table: 'contrats', record: fiche(id, v, { op_uuid: op }), base_version: v - 1, cree_le: '' });

describe('detection at start-up', () => {
  const sans = { invite: '', cheminRejoindre: false, dansHote: false, marqueur: false };
  it.each([
    ['a plain page asks nothing', sans, false],
    ['the LAN marker makes it ask', { ...sans, marqueur: true }, true],
    ['inside the desktop host the marker alone does not', { ...sans, dansHote: true, marqueur: true }, false],
    ['inside the host a code does', { ...sans, dansHote: true, invite: '123456' }, true],
  ] as const)('%s', (_n, indices, attendu) => expect(fautDemander(indices)).toBe(attendu));

  const joindre = { ...sans, cheminRejoindre: true };
  it.each([
    ['no reply, join path', joindre, null, true],
    ['no reply, marker only', { ...sans, marqueur: true }, null, false],
    ['an error status, join path', joindre, { statutOk: false, json: true, modePrincipal: false }, true],
    ['a page that is not JSON', joindre, { statutOk: true, json: false, modePrincipal: false }, false],
    ['the main device answers', { ...sans, marqueur: true }, { statutOk: true, json: true, modePrincipal: true }, true],
  ] as const)('%s', (_n, indices, reponse, attendu) => expect(estSecondaireSelon(indices, reponse)).toBe(attendu));

  it('keeps the digits of the address code, six at most', () => expect(chiffresInvitation(' 12a34-567 ')).toBe('123456'));

  it('drops a stored token the server no longer knows, with its message; unreachable says so', async () => {
    const b = banc({ jeton: 'vieux' });
    b.repondre(() => ({ statut: 401, corps: { ok: false, erreur: 'Session révoquée par le Propriétaire.' } }));
    await b.client.detecter({ ...sans, cheminRejoindre: true });
    expect(b.client.get()).toMatchObject({ jeton: null, compte: null, message: 'Session révoquée par le Propriétaire.' });
    expect(b.session.getItem(CLE_JETON_EQUIPE)).toBeNull();

    const c = banc({ jeton: 'vieux' });
    c.repondre(() => 'panne');
    await c.client.detecter({ ...sans, cheminRejoindre: true });
    expect(c.client.get().message).toBe(MESSAGES.reseauInaccessible);
  });
});

describe('device label', () => {
  it.each([
    ['Mozilla/5.0 (Linux; ANDROID 14) Windows', 'Téléphone / Tablette Android'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 'iPhone / iPad'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64)', 'Ordinateur Windows'],
    ['Mozilla/5.0 (Macintosh; Intel)', 'Ordinateur Mac'],
    ['curl/8', 'Navigateur collaborateur'],
  ])('%s', (agent, libelle) => expect(libelleAppareil(agent)).toBe(libelle));
});

describe('join and first access', () => {
  it('joins with the code, then logs in with the new hashes under a fresh salt, keys in order', async () => {
    const b = banc();
    b.repondre((a) => {
      if (a.url.endsWith('/rejoindre')) return { statut: 200, corps: { ok: true, identifiant: 'awa', nom_complet: 'Awa Diop', sel_hex: 'ab'.repeat(16), a_mot_de_passe: true, premier_acces: true } };
      if (a.url.endsWith('/login')) return { statut: 200, corps: { ok: true, token: 't'.repeat(64), compte: COMPTE, structure: { nomOrganisme: 'S' } } };
      return { statut: 200, corps: SNAPSHOT };
    });
    const j = await b.client.rejoindre(' 123456 ');
    expect(j.info).toBe('Invitation validée pour Awa Diop. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.');
    expect(b.appels[0].corps).toEqual({ code: '123456', device_label: 'Téléphone / Tablette Android' });
    const saisie = { identifiant: 'awa', motDePasse: 'initial', pin: '111111', nouveauMotDePasse: 'nouveau1', confirmationMotDePasse: 'nouveau1', nouveauPin: '222222', confirmationPin: '222222' };

    expect((await b.client.connecter(j.connexion!, { ...saisie, nouveauPin: '111111', confirmationPin: '111111' })).erreur)
      .toBe('Choisissez un PIN personnel différent du PIN initial.');
    const r = await b.client.connecter(j.connexion!, saisie);
    expect(r.erreur).toBeUndefined();
    const login = b.appels.find((a) => a.url.endsWith('/login'))!.corps!;
    expect(Object.keys(login)).toEqual(['identifiant', 'pin_hash_hex', 'mot_de_passe_hash_hex', 'code_invite', 'nouveau_sel_hex', 'nouveau_pin_hash_hex', 'nouveau_mdp_hash_hex', 'device_label']);
    expect(login).toMatchObject({ identifiant: 'awa', pin_hash_hex: `h(111111,${'ab'.repeat(16)})`, code_invite: '123456' });
    expect(login.nouveau_sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(login.nouveau_pin_hash_hex).toBe(`h(222222,${String(login.nouveau_sel_hex)})`);
    expect(b.client.get()).toMatchObject({ jeton: 't'.repeat(64), compte: COMPTE });
    expect(b.session.getItem(CLE_JETON_EQUIPE)).toBe('t'.repeat(64));
  });

  it('a direct login learns the salt first and asks for the first-access block', async () => {
    const b = banc();
    b.repondre(() => ({ statut: 200, corps: { ok: true, sel_hex: 'cd'.repeat(16), a_mot_de_passe: true, premier_acces: true } }));
    const r = await b.client.connecter(connexionVide(), { identifiant: ' AWA ', motDePasse: 'x', pin: '111111', nouveauMotDePasse: '', confirmationMotDePasse: '', nouveauPin: '', confirmationPin: '' });
    expect(b.appels[0].url).toBe('/api/wifi/salt?identifiant=awa');
    expect(r.erreur).toBe(MESSAGES.premierAccesDetecte);
    expect(r.connexion).toMatchObject({ sel: 'cd'.repeat(16), premierAcces: true });
  });
});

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

  it('5 minutes without activity log out; activity postpones it; a return from the background after 5 minutes too', async () => {
    const b = await connecte();
    b.repondre((a) => (a.url.endsWith('/snapshot') ? { statut: 200, corps: SNAPSHOT } : { statut: 200, corps: { ok: true } }));
    b.horloge.avancer(200_000);
    b.client.signalerActivite();
    b.horloge.avancer(200_000);
    await laisserFiler();
    expect(b.client.get().compte).not.toBeNull();
    b.horloge.avancer(115_000);
    await laisserFiler();
    expect(b.client.get()).toMatchObject({ compte: null, jeton: null, message: MESSAGES.inactivite });
    expect(b.appels.some((a) => a.url === '/api/wifi/logout')).toBe(true);
    expect(b.horloge.repetitions).toBe(0);

    const c = await connecte();
    c.client.signalerVisibilite(true);
    c.client.signalerActivite();
    c.horloge.avancer(1000);
    c.client.signalerVisibilite(false);
    expect(c.client.get().compte).not.toBeNull();
    c.client.signalerVisibilite(true);
    c.horloge.avancer(300_000);
    c.client.signalerVisibilite(false);
    expect(c.client.get().message).toBe(MESSAGES.arrierePlan);
  });

  it('a refresh answered 403 ends the session with the fallback text and keeps the queue', async () => {
    const b = await connecte({ file: [upsert('a', 'op-1')] });
    b.repondre(() => ({ statut: 403, corps: {} }));
    await b.client.rafraichir();
    expect(b.client.get()).toMatchObject({ compte: null, message: MESSAGES.sessionFinie });
    expect(b.fileStockee()).toHaveLength(1);
  });
});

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

describe('the queue over the snapshot', () => {
  it('an upsert replaces its record or goes first; a delete removes it; other tables are kept', () => {
    const t = superposerFile({ contrats: [fiche('a'), fiche('b')], clients: [fiche('k')] }, [
      upsert('n', 'op-1', 1), upsert('a', 'op-2', 2), { op_uuid: 'op-3', type: 'delete', table: 'contrats', id: 'b', cree_le: '' },
    ]);
    expect(t.contrats.map((f) => `${String(f.id)}${String(f.version_enregistrement)}`)).toEqual(['n1', 'a2']);
    expect(t.clients).toHaveLength(1);
  });
});

describe('logout', () => {
  it('with nothing waiting: forgets the session and tells the server at once', async () => {
    const b = await connecte();
    await b.client.deconnecter();
    expect(b.client.get()).toMatchObject({ jeton: null, compte: null, tables: {}, message: "Vous avez été déconnecté de l'équipe." });
    expect(b.appels[0]).toMatchObject({ url: '/api/wifi/logout', methode: 'POST', entetes: { Authorization: `Bearer ${'j'.repeat(64)}` } });
  });

  it('with changes or conflicts waiting: says what would be lost first, then erases only this account\'s', async () => {
    const moussa = upsert('m', 'op-m');
    const b = await connecte({ file: [{ ...upsert('a', 'op-1'), compte: 'awa' }, { ...moussa, compte: 'moussa' }], reportes: [{ table: 'contrats', id: 'a', local: fiche('a', 2), distant: fiche('a', 3), compte: 'awa' }] });
    await b.client.deconnecter();
    expect(b.client.get().compte).toEqual(COMPTE);
    expect(b.client.get().deconnexionADemander).toBe(MESSAGES.pertesDeconnexion(1, 1));
    b.client.annulerDeconnexion();
    expect(b.client.get().deconnexionADemander).toBeNull();

    await b.client.deconnecter();
    await b.client.deconnecter(true);
    expect(b.client.get()).toMatchObject({ compte: null, message: MESSAGES.deconnexion, deconnexionADemander: null });
    expect(b.fileStockee().map((m) => m.op_uuid)).toEqual(['op-m']);
    expect(b.local.getItem(CLE_CONFLITS_REPORTES)).toBeNull();
  });
});

describe('two accounts in one browser', () => {
  const MOUSSA = { id: 'c2', identifiant: 'moussa', nom_complet: 'Moussa Kane', role: 'gestionnaire' };

  it('a change queued under one account is sent only under it, never under the next one', async () => {
    const awa = await connecte();
    awa.repondre((a) => (a.url.endsWith('/mutate') ? 'panne' : { statut: 200, corps: SNAPSHOT }));
    await awa.client.envoyerMutation({ type: 'upsert', table: 'contrats', fiche: fiche('a', 2, { op_uuid: 'op-1' }) as never, base_version: 1 });
    expect(awa.fileStockee()).toMatchObject([{ op_uuid: 'op-1', compte: 'awa' }]);
    // Five quiet minutes: awa's session closes, her change stays for her.
    awa.horloge.avancer(300_000);
    await laisserFiler();
    expect(awa.client.get().compte).toBeNull();
    expect(awa.fileStockee().map((m) => m.op_uuid)).toEqual(['op-1']);

    const moussa = await connecte({ local: awa.local, compte: MOUSSA });
    expect(moussa.client.get().file).toEqual([]);
    await moussa.client.cycle();
    await moussa.client.synchroniser();
    expect(moussa.mutations()).toEqual([]);
    expect(moussa.client.get().tables.contrats.map((f) => f.version_enregistrement)).toEqual([1, 1]);
    await moussa.client.deconnecter();
    expect(moussa.client.get().deconnexionADemander).toBeNull();
    expect(moussa.fileStockee()).toHaveLength(1);

    const deNouveau = await connecte({ local: awa.local });
    expect(deNouveau.client.get().file).toHaveLength(1);
    await deNouveau.client.cycle();
    expect(deNouveau.mutations().map((m) => m.op_uuid)).toEqual(["op-1"]);
    // The account tag stays on this device.
    expect(deNouveau.mutations()[0]).not.toHaveProperty('compte');
    expect(deNouveau.fileStockee()).toEqual([]);
  });

  it('a put-off conflict is offered again to its account only, and leaves the dialog when the session ends', async () => {
    const awa = await connecte();
    awa.repondre((a) => (a.url.endsWith('/mutate') ? { statut: 409, corps: { ok: false, current: fiche('a', 5) } } : { statut: 200, corps: SNAPSHOT }));
    await awa.client.envoyerMutation({ type: 'upsert', table: 'contrats', fiche: fiche('a', 2, { nom: 'moi' }) as never, base_version: 1 });
    expect(awa.conflits.get()).toHaveLength(1);
    awa.client.terminerSession(MESSAGES.sessionFinie);
    expect(awa.conflits.get()).toEqual([]);

    const moussa = await connecte({ local: awa.local, compte: MOUSSA });
    await moussa.client.synchroniser();
    expect(moussa.conflits.get()).toEqual([]);
    const deNouveau = await connecte({ local: awa.local });
    expect(deNouveau.conflits.get()).toMatchObject([{ id: 'a', local: { nom: 'moi' } }]);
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

