import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { hoteReel, type SessionWifi } from '../hote';
import { desinstallerHote, installerHoteMemoire } from '../hote/hoteMemoire';
import { MODULES } from '../modules/registre';
import { creerInvitation } from './equipe';
import { baseVide } from '../stockage/aideTests';
import { enregistrerFiche, supprimerFiches } from '../stockage/fiches';
import { ecrireMeta, enregistrerCompte } from '../stockage/tables';
import { HorlogeControlee } from '../commun/horloge';
import { magasinTirageReel } from './branchementMaitre';
import { ECHECS_AVANT_ALERTE, MESSAGES_PARTAGE, ServicePartage } from './partage';
import { assemblerSnapshot, construireSnapshot, SnapshotEnCache } from './snapshot';

beforeEach(baseVide);
afterEach(desinstallerHote);

describe('snapshot', () => {
  it('holds the keys in order, every module table, no training record, and invitations with their expiry in ms', async () => {
    await enregistrerFiche('prestations_mariages', { id: 'c1', nom: 'Awa' }, 'proprietaire');
    await enregistrerFiche('prestations_mariages', { id: 'f1' }, 'proprietaire', true);
    await supprimerFiches('prestations_mariages', ['vieux'], 'proprietaire');
    await enregistrerCompte({ id: 'p', identifiant: 'moi', role: 'proprietaire' } as never);
    await ecrireMeta('invitations_equipe', [{ code: '1', expire_le: '2026-12-01T00:15:00.000Z' }, { code: '2', expire_le_ms: 9 }]);
    const s = JSON.parse(await construireSnapshot()) as Record<string, unknown>;
    expect(Object.keys(s)).toEqual(['app_nom', 'app_version', 'identifiant_paquet', 'structure', 'comptes', 'invitations', 'tables', 'tombstones']);
    expect([s.app_nom, s.identifiant_paquet]).toEqual(['ZERPAL Lumivane Pro', 'com.zerpal.lumivane']);
    const tables = s.tables as Record<string, { id: string }[]>;
    expect(Object.keys(tables)).toEqual(MODULES.map((m) => m.table));
    expect(tables.prestations_mariages.map((f) => f.id)).toEqual(['c1']);
    expect(s.invitations).toEqual([
      { code: '1', expire_le: '2026-12-01T00:15:00.000Z', expire_le_ms: Date.parse('2026-12-01T00:15:00.000Z') }, { code: '2', expire_le_ms: 9 },
    ]);
    expect((s.structure as { nomOrganisme?: unknown }).nomOrganisme).toBeTypeOf('string');
    expect((s.tombstones as { id: string }[]).map((t) => t.id)).toEqual(['vieux']);
    expect((s.comptes as { id: string }[]).map((c) => c.id)).toEqual(['p']);
    // An invitation list that is not stored as a list: the one in memory stands in.
    await ecrireMeta('invitations_equipe', 'abîmé');
    expect(JSON.parse(await construireSnapshot([{ code: '3', expire_le_ms: 1 }])).invitations).toEqual([{ code: '3', expire_le_ms: 1 }]);
  });

  // Before: one record holding a deeply nested value (from an old package) made every push fail
  // at the server's reader, for good.
  it('carries the scalar fields of records only', async () => {
    let profond: unknown = 'x';
    for (let i = 0; i < 300; i++) profond = [profond];
    const s = JSON.parse(assemblerSnapshot({
      structure: {}, comptes: [], invitations: [], tombstones: [],
      tables: { prestations_mariages: [{ id: 'c1', nom: 'Awa', acompte: 5, paye: true, vide: null, notes: profond, o: { a: 1 } } as never] },
    })) as { tables: Record<string, unknown[]> };
    expect(s.tables.prestations_mariages).toEqual([{ id: 'c1', nom: 'Awa', acompte: 5, paye: true, vide: null }]);
  });

  it('is built again only after a write', async () => {
    let constructions = 0;
    const cache = new SnapshotEnCache(async () => `${++constructions}`);
    expect([await cache.obtenir(), await cache.obtenir()]).toEqual(['1', '1']);
    await enregistrerFiche('prestations_mariages', { id: 'c1' }, 'proprietaire');
    expect([await cache.obtenir(), await cache.obtenir()]).toEqual(['2', '2']);
    await supprimerFiches('prestations_mariages', ['c1'], 'proprietaire').catch(() => undefined);
    expect(await cache.obtenir()).toBe('3');
  });
});

describe('switching sharing and revoking a device', () => {
  const session: SessionWifi = {
    token: 'abcdefghij0123456789'.padEnd(64, 'x'), compte_id: 'c', identifiant: 'awa', nom_complet: 'Awa K', role: 'operateur',
    device_label: 'Galaxy A15', cree_le_ms: 0, derniere_activite_ms: 0, expire_le_ms: 0, revoquee: false,
  };
  function service() {
    const journal: string[][] = [];
    const p = new ServicePartage({ hote: hoteReel, horloge: new HorlogeControlee() });
    p.brancherProprietaire({
      snapshot: async () => '{"snap":1}',
      journal: async (...e) => void journal.push(e),
      magasin: magasinTirageReel,
      suites: { comptesRecharges: () => undefined, donneesModifiees: () => undefined },
    });
    return { p, journal };
  }

  it('tells an ordinary browser that sharing runs only in the installed application', async () => {
    const { p, journal } = service();
    expect(await p.basculerPartage('proprietaire')).toEqual({ ok: false, message: MESSAGES_PARTAGE.navigateur });
    expect(journal).toEqual([]);
  });

  it('starts with the snapshot, rewrites the displayed invitation, journals, then stops', async () => {
    const url = 'http://192.168.1.20:47821';
    const hote = installerHoteMemoire({
      demarrer_serveur_wifi: () => JSON.stringify({ actif: true, ip: '192.168.1.20', port: 47821, url_base: `${url}/`, sessions: [session], revision: 1 }),
    });
    const { p, journal } = service();
    const inv = creerInvitation({ collaborateurId: 'c', identifiant: 'awa', nomComplet: 'Awa', telephoneWhatsapp: '', base: 'lumivane://app' }, '123456', 0);
    p.remplacerInvitations([inv]);
    p.afficherInvitation(inv);
    expect(await p.basculerPartage('moi')).toEqual({ ok: true, message: MESSAGES_PARTAGE.actif(`${url}/`) });
    expect(hote.appelsDe('demarrer_serveur_wifi')).toEqual([{ port: 47820, snapshotJson: '{"snap":1}' }]);
    expect(p.get().invitationAffichee?.lien_local).toBe(`${url}/rejoindre-equipe?invite=123456`);
    expect([p.get().serveur.actif, p.get().tirageActif]).toEqual([true, true]);

    expect(await p.revoquerAppareil(session, 'moi')).toEqual({ ok: true, message: 'Appareil « awa (Galaxy A15) » déconnecté et révoqué immédiatement.' });
    expect(hote.appelsDe('revoquer_session_wifi')).toEqual([{ token: session.token }]);
    expect(p.get().serveur.sessions).toEqual([]);

    expect(await p.basculerPartage('moi')).toEqual({ ok: true, message: 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.' });
    expect([p.get().serveur, p.get().tirageActif]).toEqual([{ actif: false, ip: '127.0.0.1', port: 47820, url_base: '', sessions: [], revision: 0 }, false]);
    expect(journal).toEqual([
      ['moi', 'DEMARRAGE_WIFI_LOCAL', `${url}/`, 'actif'],
      ['moi', 'REVOCATION_APPAREIL_WIFI', 'awa (Galaxy A15)', 'abcdefghij'],
      ['moi', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete'],
    ]);
  });

  it('leaves sharing off with the host\'s own text when the port cannot be opened', async () => {
    installerHoteMemoire({ demarrer_serveur_wifi: () => { throw new Error("Impossible d'ouvrir le port Wi-Fi local : bind: Address already in use"); } });
    const { p, journal } = service();
    expect((await p.basculerPartage('moi')).message).toBe(
      "Impossible de basculer le serveur Wi-Fi local : Impossible d'ouvrir le port Wi-Fi local : bind: Address already in use");
    expect([p.get().serveur.actif, p.get().tirageActif, journal]).toEqual([false, false, []]);
  });

  // Before: a journal that could not be written made the switch say it had failed, while the
  // server had started (or stopped) all the same.
  it('says the switch worked and the journal did not, when only the journal fails', async () => {
    const url = 'http://192.168.1.20:47820';
    installerHoteMemoire({
      demarrer_serveur_wifi: () => JSON.stringify({ actif: true, ip: '192.168.1.20', port: 47820, url_base: url, sessions: [], revision: 1 }),
    });
    const { p } = service();
    p.brancherProprietaire({
      snapshot: async () => '{}',
      journal: () => Promise.reject(new Error('QuotaExceededError')),
      magasin: magasinTirageReel,
      suites: { comptesRecharges: () => undefined, donneesModifiees: () => undefined },
    });
    const attendu = (m: string) => ({ ok: true, message: `${m} L'entrée du journal n'a pas pu être écrite : QuotaExceededError` });
    expect(await p.basculerPartage('moi')).toEqual(attendu(MESSAGES_PARTAGE.actif(url)));
    expect(p.get().serveur.actif).toBe(true);
    expect(await p.basculerPartage('moi')).toEqual(attendu(MESSAGES_PARTAGE.arrete));
    expect(p.get().serveur.actif).toBe(false);
  });

  it('passes on what the host says about a damaged state file it put aside', async () => {
    const avis = "Fichier d'état du partage Wi-Fi endommagé : son contenu est conservé tel quel dans « /x/wifi_state.endommage-2026-01-02_03-04-05.json ».";
    const url = 'http://192.168.1.20:47820';
    installerHoteMemoire({
      demarrer_serveur_wifi: () => JSON.stringify({ actif: true, ip: '192.168.1.20', port: 47820, url_base: url, sessions: [], revision: 1, avertissement: avis }),
    });
    const { p } = service();
    expect(await p.basculerPartage('moi')).toEqual({ ok: true, message: `${MESSAGES_PARTAGE.actif(url)} ${avis}` });
  });
});

describe('pushes that keep failing', () => {
  // Before: a push refused every time (a record too deeply nested for the server's reader) failed
  // silently for good; revocations and new invitations then never reached the team devices.
  it('show an alert after a few failed cycles in a row, gone once a push lands again', async () => {
    let refuse = true;
    installerHoteMemoire({
      tirer_mutations_wifi: () => JSON.stringify({ mutations: [], comptes_maj: null, invitations_maj: null, sessions: [], revision: 1 }),
      maj_snapshot_wifi: () => {
        if (refuse) throw new Error('Snapshot JSON invalide : imbrication de plus de 256 niveaux');
        return JSON.stringify({ ok: true, revision: 2 });
      },
    });
    const p = new ServicePartage({ hote: hoteReel, horloge: new HorlogeControlee() });
    p.brancherProprietaire({
      snapshot: async () => '{}',
      journal: async () => undefined,
      magasin: magasinTirageReel,
      suites: { comptesRecharges: () => undefined, donneesModifiees: () => undefined },
    });
    for (let i = 1; i < ECHECS_AVANT_ALERTE; i++) await p.tirerMutations();
    expect(p.get().alertePublication).toBeNull();
    await p.tirerMutations();
    expect(p.get().alertePublication).toBe(MESSAGES_PARTAGE.publicationBloquee('Snapshot JSON invalide : imbrication de plus de 256 niveaux'));
    refuse = false;
    await p.tirerMutations();
    expect(p.get().alertePublication).toBeNull();
  });
});
