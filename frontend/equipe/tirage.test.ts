import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { hoteReel, type MutationTiree } from '../hote';
import { desinstallerHote, installerHoteMemoire, type HoteMemoire } from '../hote/hoteMemoire';
import { lireJournal } from '../stockage/journal';
import { baseVide } from '../stockage/aideTests';
import { enregistrerFiche, lireFiche, listerFiches } from '../stockage/fiches';
import { CLE_INVITATIONS } from '../stockage/schema';
import { ecrireMeta, enregistrerCompte, lireInvitations, listerComptes, lireMeta } from '../stockage/tables';
import { lireTombstones } from '../stockage/tombstonesBase';
import { HorlogeControlee } from '../commun/horloge';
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
    expect([b.partage.get().serveur.revision, b.suites.donnees]).toEqual([7, 1]);
    expect(await lireMeta(CLE_RESTE_TIRAGE)).toEqual({ mutations: [], appliquees: ['op-1', 'op-2'] });
  });

  it('keeps the unapplied rest of a batch when a write fails, and applies it first next time', async () => {
    let ecritures = 0;
    const fragile: MagasinTirage = {
      ...magasinTirageReel,
      enregistrerFiche: (...a) => (++ecritures === 2 ? Promise.reject(new Error('QuotaExceededError')) : magasinTirageReel.enregistrerFiche(...a)),
    };
    const b = banc([
      tirage([up('a', 'op-a'), up('b', 'op-b'), del('a'), up('c', 'op-c')]),
      tirage([up('d', 'op-d')]),
    ], fragile);
    await b.partage.tirerMutations();
    expect((await listerFiches(T)).map((f) => f.id)).toEqual(['a']);
    expect(await lireMeta(CLE_RESTE_TIRAGE)).toEqual({
      mutations: [up('b', 'op-b'), del('a'), up('c', 'op-c')], appliquees: ['op-a'],
    });
    expect(b.hote.appelsDe('maj_snapshot_wifi')).toEqual([]); // the cycle ended there
    await b.partage.tirerMutations();
    expect((await listerFiches(T)).map((f) => f.id).sort()).toEqual(['b', 'c', 'd']);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['a']);
    expect([(await lireMeta(CLE_RESTE_TIRAGE) as { mutations: unknown[] }).mutations, b.hote.appelsDe('maj_snapshot_wifi').length]).toEqual([[], 1]);
  });

  it('runs every 2 seconds while the server runs, never two at once, and pushes even when nothing changed', async () => {
    const b = banc([]);
    let finir: (t: string) => void = () => undefined;
    b.hote.repondre('tirer_mutations_wifi', () => new Promise<string>((r) => { finir = r; }));
    b.partage.definirServeur({ ...b.partage.get().serveur, actif: true, url_base: 'http://10.0.0.2:47820' });
    expect(b.partage.get().tirageActif).toBe(true);
    b.horloge.avancer(2000);
    b.horloge.avancer(2000); // due while the first pull is still waiting for the host: skipped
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

describe('accounts and invitations from a pull', () => {
  const sel = 'a'.repeat(32);
  const pin = 'b'.repeat(64);
  const mdp = 'c'.repeat(64);
  const neoLocal = { id: 'c-neo', identifiant: 'neo', role: 'operateur', actif: true, premier_acces: true, sel_hex: 'd'.repeat(32), pin_hash_hex: 'e'.repeat(64), mot_de_passe_hash_hex: 'f'.repeat(64) };
  const neoServeur = { ...neoLocal, actif: true, premier_acces: false, sel_hex: sel, pin_hash_hex: pin, mot_de_passe_hash_hex: mdp, role: 'gestionnaire' };

  // Before: the pull's whole lists were written over this device's own, so a revocation made
  // meanwhile flipped back to "Actif" and an invitation created meanwhile was gone.
  it('takes only the first access and forward statuses, never undoing what this device decided', async () => {
    await enregistrerCompte({ ...neoLocal, actif: false } as never); // revoked here meanwhile
    await enregistrerCompte({ id: 'c-awa', identifiant: 'awa', actif: false, premier_acces: false } as never);
    await ecrireMeta(CLE_INVITATIONS, [
      { code: '999999', statut: 'active' }, // made here meanwhile
      { code: '123456', statut: 'active' },
      { code: '222222', statut: 'consommee' },
      { code: '333333', statut: 'annulee' },
    ]);
    const b = banc([tirage([], {
      comptes_maj: [neoServeur, { id: 'c-awa', identifiant: 'awa', actif: true, premier_acces: false, sel_hex: sel, pin_hash_hex: pin, mot_de_passe_hash_hex: mdp }, { ...neoServeur, id: 'inconnu' }],
      invitations_maj: [{ code: '123456', statut: 'consommee' }, { code: '222222', statut: 'reservee' }, { code: '333333', statut: 'reservee' }, { code: '555555', statut: 'reservee' }],
    })]);
    await b.partage.tirerMutations();
    const comptes = Object.fromEntries((await listerComptes()).map((c) => [c.id, c]));
    expect(Object.keys(comptes).sort()).toEqual(['c-awa', 'c-neo']);
    expect(comptes['c-neo']).toEqual({ ...neoLocal, actif: false, premier_acces: false, sel_hex: sel, pin_hash_hex: pin, mot_de_passe_hash_hex: mdp });
    expect(comptes['c-awa']).toEqual({ id: 'c-awa', identifiant: 'awa', actif: false, premier_acces: false });
    expect(await lireInvitations()).toEqual([
      { code: '999999', statut: 'active' }, { code: '123456', statut: 'consommee' },
      { code: '222222', statut: 'consommee' }, { code: '333333', statut: 'annulee' },
    ]);
    expect(b.partage.get().invitations.map((i) => [i.code, i.statut])).toEqual([
      ['999999', 'active'], ['123456', 'consommee'], ['222222', 'consommee'], ['333333', 'annulee'],
    ]);
    expect(b.suites.comptes).toBe(1);
    // Reported again (the host reports until this device's snapshot shows it): nothing changes.
    await b.partage.tirerMutations();
    b.hote.repondre('tirer_mutations_wifi', () => tirage([], { comptes_maj: [neoServeur], invitations_maj: [{ code: '123456', statut: 'reservee' }] }));
    await b.partage.tirerMutations();
    expect(b.suites.comptes).toBe(1);
    expect((await lireInvitations<{ statut: string }>())[1].statut).toBe('consommee');
  });

  it('never applies lists kept in an old rest again', async () => {
    await enregistrerCompte({ ...neoLocal, actif: false } as never);
    await ecrireMeta(CLE_RESTE_TIRAGE, { mutations: [], comptes_maj: [{ ...neoLocal, actif: true }], invitations_maj: [] });
    await ecrireMeta(CLE_INVITATIONS, [{ code: '999999', statut: 'active' }]);
    const b = banc([tirage([])]);
    await b.partage.tirerMutations();
    expect((await listerComptes())[0].actif).toBe(false);
    expect(await lireInvitations()).toEqual([{ code: '999999', statut: 'active' }]);
  });

  // Before: a revocation's immediate pull was dropped when a cycle was already running, so the
  // server went on with the old account until the next tick, or longer.
  it('runs the pull asked for after a revocation even when a cycle is running', async () => {
    const b = banc([]);
    let finir: (t: string) => void = () => undefined;
    b.hote.repondre('tirer_mutations_wifi', () => new Promise<string>((r) => { finir = r; }));
    const premier = b.partage.tirerMutations();
    const apresRevocation = b.partage.tirerMutations();
    const encore = b.partage.tirerMutations(); // asked for in the meantime too: the same follow-up cycle
    expect(b.hote.appelsDe('tirer_mutations_wifi').length).toBe(1);
    b.hote.repondre('tirer_mutations_wifi', () => tirage([]));
    finir(tirage([]));
    await Promise.all([premier, apresRevocation, encore]);
    expect([b.hote.appelsDe('tirer_mutations_wifi').length, b.hote.appelsDe('maj_snapshot_wifi').length]).toEqual([2, 2]);
  });
});

describe('records from a pull', () => {
  it('keep their scalar fields only and are never made examples', async () => {
    await enregistrerFiche(T, { id: 'ex', nom_client: 'Exemple', est_exemple: true }, 'moi', false);
    const b = banc([tirage([
      up('r1', 'op-1', { nom_client: 'Awa', notes: [[['profond']]], options: { a: 1 }, montant: 5, paye: false, vide: null, est_exemple: true }),
      up('ex', 'op-2', { nom_client: 'Exemple modifié', est_exemple: true }),
    ])]);
    await b.partage.tirerMutations();
    const r1 = (await lireFiche(T, 'r1')) as Record<string, unknown>;
    expect(r1).toMatchObject({ nom_client: 'Awa', montant: 5, paye: false, vide: null });
    expect(['notes', 'options'].filter((c) => c in r1)).toEqual([]);
    expect(r1.est_exemple).not.toBe(true);
    expect(await lireFiche(T, 'ex')).toMatchObject({ nom_client: 'Exemple modifié', est_exemple: true });
  });

  it('tell the owner, on screen and in the journal, which values a team member\'s forced choice replaced', async () => {
    await enregistrerFiche(T, { id: 'r1', nom_client: 'Awa', lieu: 'Brazzaville', acompte: 50000 }, 'moi', false);
    const stockee = (await lireFiche(T, 'r1'))!;
    const b = banc([tirage([
      // An ordinary edit replaces nothing said here; a forced one over a newer version does.
      up('r2', 'op-1', { nom_client: 'Léa' }),
      { ...up('r1', 'op-2', { ...stockee, op_uuid: 'op-2', version_enregistrement: 2, lieu: 'Pointe-Noire' }, 'lea'), force: true },
    ])]);
    await b.partage.tirerMutations();
    expect(await lireFiche(T, 'r1')).toMatchObject({ lieu: 'Pointe-Noire' });
    const entrees = (await lireJournal()).filter((e) => e.action === 'CONFLIT_RESOLU_LOCAL');
    expect(entrees.map((e) => [e.utilisateur, e.cible, e.details])).toEqual([['lea', `${T}:r1`, 'Valeurs remplacées : lieu']]);
    expect(b.partage.get().avisRemplacement).toBe(
      "Conflit tranché par lea sur un appareil de l'équipe : sa version a remplacé sur la fiche r1 vos valeurs de lieu.");
    b.partage.fermerAvisRemplacement();
    expect(b.partage.get().avisRemplacement).toBeNull();
  });
});

describe('batches the host keeps until this page has them', () => {
  const avecLot = (lot: number, mutations: unknown[]) => tirage(mutations, { lot });

  it('keeps the batch, then acknowledges it; a batch handed again is applied once', async () => {
    const b = banc([
      avecLot(41, [{ ...del('r1'), op_uuid: 'd-1' }, up('r2', 'op-2')]),
      // The page was reloaded before the acknowledgement reached the host: the same batch again.
      avecLot(42, [{ ...del('r1'), op_uuid: 'd-1' }, up('r2', 'op-2'), up('r3', 'op-3')]),
    ]);
    const ordre: string[] = [];
    b.hote.repondre('acquitter_mutations_wifi', async (args) => {
      ordre.push(`acquitter ${args.lot} ; reste ${JSON.stringify((await lireMeta(CLE_RESTE_TIRAGE) as { mutations: unknown[] } | undefined)?.mutations.length)}`);
      return JSON.stringify({ ok: true });
    });
    await b.partage.tirerMutations();
    await b.partage.tirerMutations();
    expect(ordre).toEqual(['acquitter 41 ; reste 2', 'acquitter 42 ; reste 1']);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['r1']);
    expect((await lireJournal()).filter((e) => e.action === 'SUPPRESSION_GROUPEE').length).toBe(1);
    expect((await listerFiches(T)).map((f) => f.id).sort()).toEqual(['r2', 'r3']);
    expect(b.hote.appelsDe('tirer_mutations_wifi')).toEqual([{ acquitter: 0 }, { acquitter: 0 }]);
  });

  it('acknowledges through the next pull when the acknowledgement failed', async () => {
    const b = banc([avecLot(7, [up('r1', 'op-1')]), tirage([])]);
    b.hote.repondre('acquitter_mutations_wifi', () => { throw new Error('hôte occupé'); });
    await b.partage.tirerMutations();
    await b.partage.tirerMutations();
    expect(b.hote.appelsDe('tirer_mutations_wifi')).toEqual([{ acquitter: 0 }, { acquitter: 7 }]);
    expect(await lireFiche(T, 'r1')).toMatchObject({ id: 'r1' });
  });

  it('acknowledges nothing before the batch is written down', async () => {
    const fragile: MagasinTirage = { ...magasinTirageReel, ecrireReste: () => Promise.reject(new Error('QuotaExceededError')) };
    const b = banc([avecLot(9, [up('r1', 'op-1')])], fragile);
    await b.partage.tirerMutations();
    expect(b.hote.appelsDe('acquitter_mutations_wifi')).toEqual([]);
    expect(await lireFiche(T, 'r1')).toBeUndefined();
  });
});
