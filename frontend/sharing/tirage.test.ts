import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { hoteReel, type MutationTiree } from '../host';
import { desinstallerHote, installerHoteMemoire, type HoteMemoire } from '../host/hoteMemoire';
import { lireJournal } from '../security/journal';
import { baseVide } from '../store/aideTests';
import { enregistrerFiche, lireFiche, listerFiches } from '../store/fiches';
import { lireInvitations, listerComptes, lireMeta } from '../store/tables';
import { lireTombstones } from '../store/tombstonesBase';
import { HorlogeControlee } from '../shell/services/horloge';
import { magasinTirageReel } from './branchementMaitre';
import { ServicePartage } from './partage';
import { CLE_RESTE_TIRAGE, type MagasinTirage } from './tirage';

const T = 'prestations_mariages';
const up = (id: string, op: string, valeurs: Record<string, unknown> = {}, utilisateur = 'awa'): MutationTiree =>
  ({ type: 'upsert', table: T, record: { id, op_uuid: op, ...valeurs }, utilisateur });
const del = (id: string, utilisateur = ''): MutationTiree => ({ type: 'delete', table: T, id, utilisateur });
/** Lets the page's pending work run until `condition` holds; gives up after a bounded number of turns. */
async function jusqua(condition: () => boolean): Promise<void> {
  for (let i = 0; i < 200 && !condition(); i++) await new Promise((r) => setTimeout(r, 1));
}

/** A pull answer with these mutations; nothing else changed on the server. */
const tirage = (mutations: unknown[], extra: Record<string, unknown> = {}): string =>
  JSON.stringify({ mutations, comptes_maj: null, invitations_maj: null, sessions: [], revision: 7, ...extra });

interface Banc {
  hote: HoteMemoire;
  partage: ServicePartage;
  horloge: HorlogeControlee;
  suites: { comptes: number; donnees: number };
}

function banc(reponses: string[], magasin: MagasinTirage = magasinTirageReel): Banc {
  const hote = installerHoteMemoire({
    tirer_mutations_wifi: () => reponses.shift() ?? tirage([]),
    maj_snapshot_wifi: () => JSON.stringify({ ok: true, revision: 8 }),
  });
  const horloge = new HorlogeControlee();
  const partage = new ServicePartage({ hote: hoteReel, horloge });
  const suites = { comptes: 0, donnees: 0 };
  partage.brancherProprietaire({
    snapshot: async () => `{"n":${(await listerFiches(T)).length}}`,
    journal: async () => undefined,
    magasin,
    suites: { comptesRecharges: () => void suites.comptes++, donneesModifiees: () => void suites.donnees++ },
  });
  return { hote, partage, horloge, suites };
}

beforeEach(baseVide);
afterEach(desinstallerHote);

describe('pull cycle', () => {
  it('applies upserts and deletes in order through the record store, then pushes', async () => {
    const b = banc([tirage([
      up('r1', 'op-1', { nom_client: 'Awa' }),
      up('r1', 'op-2', { lieu: 'Pointe-Noire' }, ''),
      up('r1', 'op-2', { lieu: 'rejoué' }), // delivered twice: the second changes nothing
      { type: 'upsert', table: 'inconnue', record: { id: 'x' }, utilisateur: 'awa' },
      del('absente'),
      { type: 'autre', table: T },
    ])]);
    await b.partage.tirerMutations();
    const r1 = await lireFiche(T, 'r1');
    expect(r1).toMatchObject({ nom_client: 'Awa', lieu: 'Pointe-Noire', version_enregistrement: 2, op_uuid: 'op-2' });
    // A record that was never here still leaves a tombstone and its entry.
    expect((await lireTombstones()).map((t) => [t.id, t.deleted_by])).toEqual([['absente', 'collab_wifi']]);
    const journal = (await lireJournal()).map((e) => [e.utilisateur, e.action, e.details]);
    expect(journal).toEqual([
      ['awa', 'CREATION', 'version=1'], ['collab_wifi', 'MODIFICATION', 'version=2'], ['collab_wifi', 'SUPPRESSION_GROUPEE', 'nb=1'],
    ]);
    expect(b.hote.appelsDe('maj_snapshot_wifi')).toEqual([{ snapshotJson: '{"n":1}' }]);
    expect([b.partage.get().serveur.revision, b.suites.donnees, await lireMeta(CLE_RESTE_TIRAGE)]).toEqual([7, 1, undefined]);
  });

  it('keeps the unapplied rest of a batch when a write fails, and applies it first next time', async () => {
    let ecritures = 0;
    const fragile: MagasinTirage = {
      ...magasinTirageReel,
      enregistrerFiche: (...a) => (++ecritures === 2 ? Promise.reject(new Error('QuotaExceededError')) : magasinTirageReel.enregistrerFiche(...a)),
    };
    const comptes = [{ id: 'c-awa', identifiant: 'awa', premier_acces: false }];
    const b = banc([
      tirage([up('a', 'op-a'), up('b', 'op-b'), del('a'), up('c', 'op-c')], { comptes_maj: comptes }),
      tirage([up('d', 'op-d')]),
    ], fragile);
    await b.partage.tirerMutations();
    expect((await listerFiches(T)).map((f) => f.id)).toEqual(['a']);
    expect(await lireMeta(CLE_RESTE_TIRAGE)).toEqual({
      mutations: [up('b', 'op-b'), del('a'), up('c', 'op-c')], comptes_maj: comptes, invitations_maj: null,
    });
    expect(b.hote.appelsDe('maj_snapshot_wifi')).toEqual([]); // the cycle ended there
    await b.partage.tirerMutations();
    expect((await listerFiches(T)).map((f) => f.id).sort()).toEqual(['b', 'c', 'd']);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['a']);
    expect(await listerComptes()).toEqual(comptes);
    expect([await lireMeta(CLE_RESTE_TIRAGE), b.suites.comptes, b.hote.appelsDe('maj_snapshot_wifi').length]).toEqual([undefined, 1, 1]);
  });

  it('takes updated accounts and the whole invitation list, sessions and revision', async () => {
    const session = { token: 't'.repeat(64), identifiant: 'awa', device_label: 'Tel' };
    const invitations = [{ code: '123456', identifiant: 'awa', statut: 'consommee', expire_le_ms: 5 }];
    const b = banc([tirage([], { comptes_maj: [{ id: 'c1', identifiant: 'awa' }], invitations_maj: invitations, sessions: [session], revision: 12 })]);
    await b.partage.tirerMutations();
    expect((await listerComptes()).map((c) => c.id)).toEqual(['c1']);
    expect(await lireInvitations()).toEqual(invitations);
    expect(b.partage.get().invitations.map((i) => [i.code, i.statut])).toEqual([['123456', 'consommee']]);
    expect(b.partage.get().serveur).toMatchObject({ revision: 12, sessions: [{ token: session.token, identifiant: 'awa' }] });
    expect([b.suites.comptes, b.suites.donnees]).toEqual([1, 0]);
  });

  it('runs every 2 seconds while the server runs, never two at once, and pushes even when nothing changed', async () => {
    const b = banc([]);
    let finir: (t: string) => void = () => undefined;
    b.hote.repondre('tirer_mutations_wifi', () => new Promise<string>((r) => { finir = r; }));
    b.partage.definirServeur({ ...b.partage.get().serveur, actif: true, url_base: 'http://10.0.0.2:47820' });
    expect(b.partage.get().tirageActif).toBe(true);
    b.horloge.avancer(2000);
    b.horloge.avancer(2000); // due while the first pull is still waiting for the host
    await b.partage.tirerMutations(); // and so is a pull asked for after a change
    expect(b.hote.appelsDe('tirer_mutations_wifi').length).toBe(1);
    finir(tirage([]));
    await jusqua(() => b.hote.appelsDe('maj_snapshot_wifi').length === 1);
    b.hote.repondre('tirer_mutations_wifi', () => tirage([]));
    b.horloge.avancer(2000);
    await jusqua(() => b.hote.appelsDe('maj_snapshot_wifi').length === 2);
    expect([b.hote.appelsDe('tirer_mutations_wifi').length, b.hote.appelsDe('maj_snapshot_wifi').length]).toEqual([2, 2]);
    b.partage.definirServeur({ ...b.partage.get().serveur, actif: false });
    expect([b.partage.get().tirageActif, b.horloge.repetitions]).toEqual([false, 0]);
  });

  it('names an unchanged text by the revision its push left, and sends the text when the server asks for it', async () => {
    const b = banc([]);
    let revision = 8;
    let garde = true; // whether the server still holds the last push
    b.hote.repondre('maj_snapshot_wifi', (args) => {
      const a = args as { snapshotJson?: string; revisionIdentique?: number };
      const ok = a.snapshotJson !== undefined || (garde && a.revisionIdentique === revision);
      if (ok) revision += 1;
      return JSON.stringify({ ok, revision });
    });
    await b.partage.publierSnapshot();
    await b.partage.publierSnapshot();
    await b.partage.publierSnapshot();
    garde = false; // a team device changed something since
    await b.partage.publierSnapshot();
    garde = true;
    await enregistrerFiche(T, { id: 'r9', nom_client: 'Nouveau' }, 'moi', false);
    await b.partage.publierSnapshot(); // a new text goes whole
    expect(b.hote.appelsDe('maj_snapshot_wifi')).toEqual([
      { snapshotJson: '{"n":0}' },
      { revisionIdentique: 9 },
      { revisionIdentique: 10 },
      { revisionIdentique: 11 },
      { snapshotJson: '{"n":0}' },
      { snapshotJson: '{"n":1}' },
    ]);
  });
});
