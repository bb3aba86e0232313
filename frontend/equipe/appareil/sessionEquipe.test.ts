// The team device's session: detection with a stored token, join, login and first access, the
// inactivity logout, and what a logout erases (per account, in a browser two accounts share).

import { describe, expect, it } from 'vitest';
import { CLE_CONFLITS_REPORTES } from './conflitsReportes';
import { banc, COMPTE, connecte, fiche, laisserFiler, SNAPSHOT, upsert } from './bancEquipe';
import { MESSAGES } from './messagesEquipe';
import { CLE_JETON_EQUIPE, connexionVide } from './sessionEquipe';

describe('detection at start-up', () => {
  const sans = { invite: '', cheminRejoindre: false, dansHote: false, marqueur: false };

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

describe('timers', () => {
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
