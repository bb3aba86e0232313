// @vitest-environment node
// The team path under random sequences: the real LAN server (lan-harness), the owner's real pull
// and push cycle over its database, and three team devices running the real team client against
// the server over HTTP. Edits on both sides and of the same record, devices going offline, power
// cuts of the server, a revocation and a hostile writer's bodies come in random order; after each
// sequence everything settles and the invariants are checked:
//   - every change the server answered 200 is in the main database, or a later version is;
//   - no record's version on the main device ever goes down;
//   - a revoked account writes nothing once its revocation was answered;
//   - no record comes in as an example; conflicts are shown, then settled by a choice;
//   - the journal chain verifies, and the owner's snapshot pushes never stop.
// A short run in the test layer (MODELE_SEQUENCES, 150 sequences, about a minute); the long one,
// bounded by MODELE_DUREE_S, is bench/modele-equipe.sh. MODELE_GRAINE replays a run.

import fc from 'fast-check';
import { afterAll, describe, expect, it } from 'vitest';
import type { Compte } from '../../securite/credentials';
import { verifierJournal } from '../../stockage/journal';
import { changerActifEnBase } from '../ecrituresEquipe';
import { ServiceConflits } from '../../services/conflits';
import { HorlogeControlee } from '../../commun/horloge';
import { stockageMemoire } from '../../commun/stockageLocal';
import { baseVide } from '../../stockage/aideTests';
import type { Fiche } from '../../modules/types';
import { enregistrerFiche, listerFiches } from '../../stockage/fiches';
import { enregistrerCompte } from '../../stockage/tables';
import { lireTombstones } from '../../stockage/tombstonesBase';
import { adaptateursProprietaire } from '../branchementMaitre';
import { ClientEquipe, CLE_JETON_EQUIPE } from '../clientEquipe';
import { ServicePartage } from '../partage';
import { Harnais, hoteDuHarnais, portLibre } from './harnais';

const T = 'clients_equipe_photo';
const IDS = ['r0', 'r1', 'r2', 'r3'];
const SEQUENCES = Number(process.env.MODELE_SEQUENCES ?? 150);
const DUREE_MAX_MS = Number(process.env.MODELE_DUREE_S ?? 600) * 1000;
const GRAINE = process.env.MODELE_GRAINE ? Number(process.env.MODELE_GRAINE) : undefined;

/** What a sequence found wrong, in words; empty when every invariant holds. */
type Violations = string[];

const hex = (c: string, n: number) => c.repeat(n);
const COMPTES: Compte[] = [
  { id: 'c-awa', identifiant: 'awa', nom_affiche: 'Awa', nom_complet: 'Awa K.', role: 'gestionnaire', sel_hex: hex('a', 32), pin_hash_hex: hex('1', 64), mot_de_passe_hash_hex: '', actif: true, premier_acces: false, cree_le: '2026-12-01T00:00:00.000Z' },
  { id: 'c-gil', identifiant: 'gil', nom_affiche: 'Gil', nom_complet: 'Gil M.', role: 'operateur', sel_hex: hex('b', 32), pin_hash_hex: hex('2', 64), mot_de_passe_hash_hex: '', actif: true, premier_acces: false, cree_le: '2026-12-01T00:00:00.000Z' },
  { id: 'c-lea', identifiant: 'lea', nom_affiche: 'Léa', nom_complet: 'Léa N.', role: 'gestionnaire', sel_hex: hex('c', 32), pin_hash_hex: hex('3', 64), mot_de_passe_hash_hex: '', actif: true, premier_acces: false, cree_le: '2026-12-01T00:00:00.000Z' },
];

interface Appareil {
  compte: Compte;
  client: ClientEquipe;
  conflits: ServiceConflits;
}

interface Acceptee {
  appareil: string;
  id: string;
  /** 0 for a deletion. */
  version: number;
  suppression: boolean;
}

/** One sequence's world: the server, the owner's side, the devices, and what was observed. */
class Monde {
  harnais!: Harnais;
  readonly dossier = Harnais.dossierNeuf();
  port = 0;
  readonly horloge = new HorlogeControlee(Date.now());
  readonly partage = new ServicePartage({ hote: hoteDuHarnais(() => this.harnais), horloge: this.horloge });
  readonly appareils = new Map<string, Appareil>();
  readonly acceptees: Acceptee[] = [];
  readonly violations: Violations = [];
  /** The highest version the main database showed for each record. */
  readonly versionsVues = new Map<string, number>();
  /** Records whose deletion the server accepted since their version was last seen: a record made again starts anew. */
  readonly suppressionsAcceptees = new Set<string>();
  revoque = false;
  compteur = 0;
  conflitsVus = 0;

  async ouvrir(): Promise<void> {
    await baseVide();
    for (const c of COMPTES) await enregistrerCompte(c);
    for (const id of IDS.slice(0, 2)) await enregistrerFiche(T, { id, nom_complet: `Client ${id}`, zone_specialite: 'départ' }, 'proprietaire');
    this.partage.brancherProprietaire(adaptateursProprietaire({ comptesRecharges: () => undefined, donneesModifiees: () => undefined }));
    this.port = await portLibre();
    this.harnais = Harnais.lancer(this.dossier, this.port);
    const r = await this.partage.basculerPartage('proprietaire');
    if (!r.ok) throw new Error(r.message);
    for (const [nom, compte] of [['A', COMPTES[0]], ['B', COMPTES[1]], ['C', COMPTES[2]]] as const) {
      this.appareils.set(nom, await this.connecter(compte));
    }
  }

  private base(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  /** A device signed in as `compte`: the real client, its storage in memory, the real HTTP. */
  private async connecter(compte: Compte): Promise<Appareil> {
    const reponse = await fetch(`${this.base()}/api/wifi/login`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ identifiant: compte.identifiant, pin_hash_hex: compte.pin_hash_hex, device_label: 'modèle' }),
      signal: AbortSignal.timeout(10_000),
    });
    const corps = (await reponse.json()) as { token?: string; erreur?: string };
    if (!corps.token) throw new Error(`connexion de ${compte.identifiant} : ${corps.erreur}`);
    const session = stockageMemoire();
    session.setItem(CLE_JETON_EQUIPE, corps.token);
    const conflits = new ServiceConflits();
    const client = new ClientEquipe({
      stockageLocal: stockageMemoire(), stockageSession: session, horloge: this.horloge, conflits,
      fetch: (entree, init) => fetch(typeof entree === 'string' && entree.startsWith('/') ? this.base() + entree : entree, init),
      deriver: async () => '',
    });
    if (!(await client.detecter({ invite: '', cheminRejoindre: true, dansHote: false, marqueur: true }))) throw new Error('appareil non détecté');
    return { compte, client, conflits };
  }

  appareil(nom: string): Appareil {
    return this.appareils.get(nom)!;
  }

  valeur(qui: string): string {
    return `${qui}-${++this.compteur}`;
  }

  /** The owner's cycle: pull, apply, push. A failure is allowed while the server is down. */
  async cycle(): Promise<void> {
    await this.partage.tirerMutations().catch(() => undefined);
    await this.observerVersions();
  }

  async observerVersions(): Promise<void> {
    for (const f of await listerFiches(T)) {
      const v = Number(f.version_enregistrement ?? 0);
      const avant = this.versionsVues.get(f.id) ?? 0;
      if (v < avant && !this.suppressionsAcceptees.has(f.id)) this.violations.push(`version de ${f.id} descendue de ${avant} à ${v}`);
      else {
        this.versionsVues.set(f.id, v);
        if (v < avant) this.suppressionsAcceptees.delete(f.id);
      }
      if (f.est_exemple === true) this.violations.push(`${f.id} est devenue un exemple`);
    }
  }

  /** A device edits (or creates) a record from what it sees, as the form would. */
  async modifierSurAppareil(nom: string, id: string): Promise<void> {
    const a = this.appareil(nom);
    if (!a.client.get().jeton) return;
    const vue = (a.client.get().tables[T] ?? []).find((f) => f.id === id) as Fiche | undefined;
    const valeur = this.valeur(nom);
    const fiche: Fiche = vue
      ? { ...vue, zone_specialite: valeur, op_uuid: '' } as Fiche
      : { id, nom_complet: `Client ${id}`, zone_specialite: valeur } as unknown as Fiche;
    const base_version = vue ? Number(vue.version_enregistrement ?? 0) : 0;
    const r = await a.client.envoyerMutation({ type: 'upsert', table: T, fiche, base_version, ...(vue ? { base: vue } : {}) });
    this.noterReponse(nom, id, r.statut, r.fiche);
    // The screen reads the main device's record again after a save, long before a person's next edit.
    await a.client.rafraichir();
  }

  async supprimerSurAppareil(nom: string, id: string): Promise<void> {
    const a = this.appareil(nom);
    if (!a.client.get().jeton) return;
    const r = await a.client.envoyerMutation({ type: 'delete', table: T, id });
    this.noterReponse(nom, id, r.statut, undefined, true);
    await a.client.rafraichir();
  }

  private noterReponse(nom: string, id: string, statut: string, fiche?: Fiche, suppression = false): void {
    if (statut !== 'accepte') return;
    if (nom === 'C' && this.revoque) this.violations.push(`le compte révoqué a écrit ${id}`);
    this.acceptees.push({ appareil: nom, id, version: Number(fiche?.version_enregistrement ?? 0), suppression });
    if (suppression) this.suppressionsAcceptees.add(id);
  }

  async modifierSurMaitre(id: string): Promise<void> {
    const stockee = (await listerFiches(T)).find((f) => f.id === id);
    await enregistrerFiche(T, { ...(stockee ?? { id, nom_complet: `Client ${id}` }), op_uuid: undefined, zone_specialite: this.valeur('M') }, 'proprietaire');
    await this.observerVersions();
  }

  /** A power cut of the server, then the program started again on its state file. */
  async couper(): Promise<void> {
    await this.harnais.tuer();
    this.harnais = Harnais.lancer(this.dossier, this.port);
    this.partage.definirServeur({ ...this.partage.get().serveur, actif: false });
    const r = await this.partage.basculerPartage('proprietaire');
    if (!r.ok) throw new Error(r.message);
  }

  /** The owner revokes Léa's account; once the push that carries it is answered, she writes nothing. */
  async revoquer(): Promise<void> {
    if (this.revoque) return;
    await changerActifEnBase('c-lea', false, (s) => ({ utilisateur: 'proprietaire', action: 'REVOCATION_COLLAB', cible: s.identifiant, details: s.role }));
    await this.partage.tirerMutations();
    this.revoque = true;
  }

  /** A writer's hostile bodies: each refused, or taken without harm. */
  async hostile(genre: number): Promise<void> {
    const jeton = this.appareil('A').client.get().jeton;
    if (!jeton) return;
    const corps = [
      { type: 'upsert', table: T, op_uuid: this.valeur('h'), record: { id: 'r0', notes: [[['profond']]] } },
      { type: 'upsert', table: T, op_uuid: 'o'.repeat(65), record: { id: 'r1' } },
      { type: 'upsert', table: 'table_inconnue', op_uuid: this.valeur('h'), record: { id: 'x' } },
      { type: 'upsert', table: T, op_uuid: this.valeur('h'), record: { id: 'i'.repeat(129) } },
    ][genre];
    const r = await fetch(`${this.base()}/api/wifi/mutate`, {
      method: 'POST', headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${jeton}` },
      body: JSON.stringify(corps), signal: AbortSignal.timeout(10_000),
    }).catch(() => null);
    if (r && r.status === 200) this.violations.push(`corps hostile accepté : ${JSON.stringify(corps).slice(0, 80)}`);
  }

  /** Every conflict waiting on a device is settled by a choice. */
  async trancher(nom: string, choix: 'local' | 'distant'): Promise<void> {
    const a = this.appareil(nom);
    this.conflitsVus += a.conflits.get().length;
    // As the dialog does: the choice, then the conflict leaves the list (a new one may have replaced it).
    for (const c of a.conflits.get()) {
      await a.client.choisirConflit(c, choix);
      a.conflits.resoudre(c);
    }
  }

  /** Devices back online with their queues sent, conflicts settled, the owner pulled until the server holds nothing. */
  async apaiser(): Promise<void> {
    for (let tour = 0; tour < 4; tour++) {
      for (const [nom, a] of this.appareils) {
        if (!a.client.get().jeton) continue;
        a.client.definirEnLigne(true);
        await a.client.rejouer();
        await this.trancher(nom, tour % 2 ? 'distant' : 'local');
        await a.client.rafraichir();
      }
      await this.cycle();
      await this.cycle();
    }
  }

  async verifier(): Promise<Violations> {
    const v = [...this.violations];
    for (const [nom, a] of this.appareils) {
      if (a.client.get().file.length) v.push(`file de ${nom} non vidée : ${a.client.get().file.length}`);
      if (a.conflits.get().length) v.push(`conflits de ${nom} jamais tranchés : ${a.conflits.get().length}`);
    }
    const fiches = new Map((await listerFiches(T)).map((f) => [f.id, f]));
    const supprimees = new Set((await lireTombstones()).filter((t) => t.table === T).map((t) => t.id));
    for (const [n, x] of this.acceptees.entries()) {
      // A deletion accepted later supersedes it (the record may have been made again since).
      if (x.suppression || this.acceptees.slice(n + 1).some((y) => y.suppression && y.id === x.id)) continue;
      const f = fiches.get(x.id);
      if (!f && !supprimees.has(x.id)) v.push(`changement accepté de ${x.appareil} sur ${x.id} perdu`);
      else if (f && Number(f.version_enregistrement ?? 0) < x.version) {
        v.push(`${x.id} en version ${String(f.version_enregistrement)} sur l'appareil maître, ${x.version} acceptée`);
      }
    }
    const journal = await verifierJournal();
    if (!journal.intact) v.push('chaîne du journal rompue');
    if (this.partage.get().alertePublication) v.push(`publication arrêtée : ${this.partage.get().alertePublication}`);
    return v;
  }

  async fermer(): Promise<void> {
    for (const a of this.appareils.values()) a.client.arreterMinuteries();
    this.partage.definirServeur({ ...this.partage.get().serveur, actif: false });
    await this.harnais.arreter();
  }
}

type Commande = fc.AsyncCommand<object, Monde>;
const commande = (nom: string, agir: (m: Monde) => Promise<void>): Commande => ({
  check: () => true,
  run: async (_, m) => agir(m),
  toString: () => nom,
});

const appareil = fc.constantFrom('A', 'B', 'C');
const id = fc.constantFrom(...IDS);
const COMMANDES = [
  fc.tuple(appareil, id).map(([a, i]) => commande(`modifier ${a} ${i}`, (m) => m.modifierSurAppareil(a, i))),
  fc.tuple(appareil, id).map(([a, i]) => commande(`modifier ${a} ${i}`, (m) => m.modifierSurAppareil(a, i))),
  id.map((i) => commande(`maître modifie ${i}`, (m) => m.modifierSurMaitre(i))),
  fc.tuple(fc.constantFrom('A', 'C'), id).map(([a, i]) => commande(`supprimer ${a} ${i}`, (m) => m.supprimerSurAppareil(a, i))),
  fc.constant(commande('cycle du maître', (m) => m.cycle())),
  appareil.map((a) => commande(`${a} hors ligne`, async (m) => m.appareil(a).client.definirEnLigne(false))),
  appareil.map((a) => commande(`${a} rafraîchit`, (m) => m.appareil(a).client.rafraichir())),
  fc.tuple(appareil, fc.constantFrom('local' as const, 'distant' as const)).map(([a, c]) => commande(`${a} tranche ${c}`, (m) => m.trancher(a, c))),
  fc.constant(commande('coupure du serveur', (m) => m.couper())),
  fc.constant(commande('révocation de Léa', (m) => m.revoquer())),
  fc.integer({ min: 0, max: 3 }).map((g) => commande(`corps hostile ${g}`, (m) => m.hostile(g))),
];

/** What the run went through, to say it did exercise the path. */
const BILAN = { sequences: 0, operations: 0, acceptees: 0, conflits: 0 };

async function jouer(commandes: Iterable<Commande>): Promise<Violations> {
  const m = new Monde();
  await m.ouvrir();
  try {
    await fc.asyncModelRun(() => ({ model: {}, real: m }), commandes);
    await m.apaiser();
    BILAN.sequences++;
    BILAN.operations += [...commandes].length;
    BILAN.acceptees += m.acceptees.length;
    BILAN.conflits += m.conflitsVus;
    return await m.verifier();
  } finally {
    await m.fermer();
  }
}

describe('team changes under random sequences', () => {
  const echecs: string[] = [];
  afterAll(() => {
    console.log(`modèle : ${BILAN.sequences} séquences, ${BILAN.operations} opérations, ${BILAN.acceptees} changements acceptés, ${BILAN.conflits} conflits montrés, ${echecs.length} séquences en défaut`);
    if (echecs.length) console.log(echecs.join('\n'));
  });

  it('keep every invariant', async () => {
    await fc.assert(
      fc.asyncProperty(fc.commands(COMMANDES, { maxCommands: 40, size: 'large' }), async (commandes) => {
        const v = await jouer(commandes);
        if (v.length) echecs.push(`${commandes.toString()} → ${v.join(' ; ')}`);
        expect(v).toEqual([]);
      }),
      { numRuns: SEQUENCES, seed: GRAINE, interruptAfterTimeLimit: DUREE_MAX_MS, markInterruptAsFailure: false },
    );
    // A run that accepted nothing proved nothing.
    expect(BILAN.acceptees).toBeGreaterThan(0);
  }, DUREE_MAX_MS + 5 * 60_000);
});
