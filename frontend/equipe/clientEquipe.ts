// A team member's device as the screens and the shell see it: one state (token, account, settings,
// the snapshot's tables with the queue laid over them, online flag, queue, notices) and the calls
// on it. The work is done in `appareil/`: the LAN client (lan.ts), the queue (fileAttente.ts), the
// stored conflicts and their merge (conflitsReportes.ts, conflitsWifi.ts), the session
// (sessionEquipe.ts) and the sending of changes (envoiChangements.ts). Here: the state, the
// 4-second cycle and the inactivity watch.

import { Service } from '../commun/service';
import { normaliserIdentifiant } from '../securite/credentials';
import { VeilleInactivite } from '../securite/verrouInactivite';
import type { Changement, ReponseChangement } from './changement';
import type { ConflitEnAttente } from './conflitEnAttente';
import { fileDuCompte, FileEquipe, type MutationEnFile } from './appareil/fileAttente';
import { ConflitsReportes } from './appareil/conflitsReportes';
import { choisirConflit } from './appareil/conflitsWifi';
import { envoyerMutation, rejouer } from './appareil/envoiChangements';
import type { AdaptateursClientEquipe, AppareilEquipe, EtatClientEquipe, SnapshotRecu } from './appareil/etatAppareil';
import { appelerLan, texte, type Fiche } from './appareil/lan';
import { MESSAGES } from './appareil/messagesEquipe';
import {
  connecter, deconnecter, detecter, fermerSession, garderJeton, lireJeton, rejoindre, type EtatConnexion,
} from './appareil/sessionEquipe';
import { libelleAppareil, superposerFile, type IndicesPage, type SaisieConnexion, type Tables } from './regles';

export { CLE_FILE_HORS_LIGNE, ajouterALaFile, fileDuCompte, lireFile, mutationFilaire, type MutationEnFile } from './appareil/fileAttente';
export { CLE_CONFLITS_REPORTES } from './appareil/conflitsReportes';
export { CLE_JETON_EQUIPE, connexionVide, type EtatConnexion } from './appareil/sessionEquipe';
export { DELAI_APPEL_MS, DELAI_SNAPSHOT_MS } from './appareil/lan';
export { MESSAGES } from './appareil/messagesEquipe';
export type { AdaptateursClientEquipe, EtatClientEquipe, InfoServeur } from './appareil/etatAppareil';

export const PERIODE_CYCLE_MS = 4000;
/**
 * The main device takes an accepted change in at its next pull (every 2 s) and publishes the
 * merged record at once: one more read this long after an acceptance brings it back without
 * waiting for the next tick.
 */
export const DELAI_RELECTURE_APRES_ACCEPTATION_MS = 2500;
export const DELAI_INACTIVITE_MS = 300_000;

export class ClientEquipe extends Service<EtatClientEquipe> {
  private arretCycle: (() => void) | null = null;
  private cycleEnCours = false;
  /** Snapshot tables as last received, before the queue is laid over them. */
  private tablesServeur: Tables = {};
  private readonly file: FileEquipe;
  private readonly conflits: ConflitsReportes;
  private readonly veille: VeilleInactivite;
  /** What the modules of `appareil/` may ask of this device. */
  private readonly appareil: AppareilEquipe;

  constructor(readonly adaptateurs: AdaptateursClientEquipe) {
    super({ jeton: null, enLigne: true, file: [], compte: null, structure: null, tables: {}, message: '', info: null, avis: '', fileNonStockee: false, deconnexionADemander: null });
    const a = adaptateurs;
    this.file = new FileEquipe(a.stockageLocal, (file, stockee) => {
      const mienne = fileDuCompte(file, this.identifiantCourant());
      this.maj({ file: mienne, tables: superposerFile(this.tablesServeur, mienne), fileNonStockee: !stockee });
    });
    this.conflits = new ConflitsReportes(a.stockageLocal, a.conflits, () => this.identifiantCourant());
    const regles = { delaiMs: DELAI_INACTIVITE_MS, motifInactivite: MESSAGES.inactivite, motifArrierePlan: MESSAGES.arrierePlan };
    this.veille = new VeilleInactivite(a.horloge, regles, (motif) => {
      if (this.get().compte) fermerSession(this.appareil, motif);
    }, { attendreRetour: true });
    this.appareil = {
      adaptateurs: a, file: this.file, conflits: this.conflits,
      get: () => this.get(),
      maj: (partiel) => this.maj(partiel),
      appeler: (nom, args) => appelerLan(a, nom, args, this.get().jeton),
      identifiantCourant: () => this.identifiantCourant(),
      libelle: () => this.libelle,
      restaurer: () => this.restaurer(),
      definirJeton: (jeton) => this.definirJeton(jeton),
      definirEnLigne: (enLigne) => this.definirEnLigne(enLigne),
      ouvrirSession: (jeton, compte) => this.ouvrirSession(jeton, compte),
      terminerSession: (message) => this.terminerSession(message),
      appliquerSnapshot: (s) => this.appliquerSnapshot(s),
      rafraichir: () => this.rafraichir(),
      relireApresFusion: () => this.relireApresFusion(),
      envoyerMutation: (c) => this.envoyerMutation(c),
    };
  }

  private maj(partiel: Partial<EtatClientEquipe>): void {
    this.publier({ ...this.get(), ...partiel });
  }

  get libelle(): string {
    return libelleAppareil(this.adaptateurs.agent ?? '');
  }

  /** The signed-in account's identifier, normalised; empty without a session. */
  private identifiantCourant(): string {
    return normaliserIdentifiant(texte(this.get().compte?.identifiant));
  }

  /** At start-up: the token of this tab and the queue of this browser. */
  restaurer(): void {
    this.maj({ jeton: lireJeton(this.adaptateurs.stockageSession), file: this.file.duCompte(this.identifiantCourant()) });
  }

  /** Keeps the token for the tab, or forgets it (logout, revocation, failed restoration). */
  definirJeton(jeton: string | null): void {
    garderJeton(this.adaptateurs.stockageSession, jeton);
    this.maj({ jeton });
  }

  definirEnLigne(enLigne: boolean): void {
    if (enLigne !== this.get().enLigne) this.maj({ enLigne });
  }

  /** Queues a change under the signed-in account. True when the browser stored it. */
  mettreEnFile(mutation: MutationEnFile): boolean {
    return this.file.ajouter(mutation, this.identifiantCourant());
  }

  // ---------- session ----------

  detecter(indices: IndicesPage): Promise<boolean> {
    return detecter(this.appareil, indices);
  }

  rejoindre(code: string): Promise<{ erreur?: string; info?: string; connexion?: EtatConnexion }> {
    return rejoindre(this.appareil, code);
  }

  /** Logs in; on success the session is open. A learnt salt comes back in `connexion`. */
  connecter(depart: EtatConnexion, s: SaisieConnexion): Promise<{ erreur?: string; connexion: EtatConnexion }> {
    return connecter(this.appareil, depart, s);
  }

  private ouvrirSession(jeton: string, compte: Fiche): void {
    this.maj({ jeton, compte, message: '', deconnexionADemander: null });
    const file = this.file.duCompte(this.identifiantCourant());
    this.maj({ file, tables: superposerFile(this.tablesServeur, file) });
    this.arreterMinuteries();
    this.arretCycle = this.adaptateurs.horloge.repeter(() => void this.cycle(), PERIODE_CYCLE_MS);
    this.veille.demarrer();
  }

  /** The session is over (logout, revocation, inactivity): back to the login screen with `message`. */
  terminerSession(message: string): void {
    this.arreterMinuteries();
    this.tablesServeur = {};
    this.definirJeton(null);
    this.conflits.quitterDialogue();
    this.maj({ compte: null, tables: {}, message, deconnexionADemander: null });
    this.maj({ file: this.file.duCompte(this.identifiantCourant()) });
  }

  /** The user's logout; with unsent changes or conflicts, the first call only asks (see `deconnexionADemander`). */
  deconnecter(confirme = false): Promise<void> {
    return deconnecter(this.appareil, confirme);
  }

  /** The user keeps the session after being told what a logout would lose. */
  annulerDeconnexion(): void {
    if (this.get().deconnexionADemander !== null) this.maj({ deconnexionADemander: null });
  }

  // ---------- refresh, replay, timers ----------

  /** Stops the 4-second cycle and the inactivity watch. */
  arreterMinuteries(): void {
    this.arretCycle?.();
    this.arretCycle = null;
    this.veille.arreter();
  }

  private relireApresFusion(): void {
    const arret = this.adaptateurs.horloge.repeter(() => {
      arret();
      void this.rafraichir();
    }, DELAI_RELECTURE_APRES_ACCEPTATION_MS);
  }

  /** One tick: replay while changes wait, otherwise refresh. A tick never overlaps the previous one. */
  async cycle(): Promise<void> {
    if (this.cycleEnCours || !this.get().jeton || !this.get().compte) return;
    this.cycleEnCours = true;
    try {
      if (this.file.duCompte(this.identifiantCourant()).length > 0) await this.rejouer();
      else await this.rafraichir();
    } finally {
      this.cycleEnCours = false;
    }
  }

  /** Reads the snapshot; a 401 or 403 ends the session, no answer marks the device offline. */
  async rafraichir(): Promise<void> {
    if (!this.get().jeton) return;
    const r = await this.appareil.appeler('snapshot', {});
    if (r && (r.statut === 401 || r.statut === 403)) {
      this.terminerSession((r.corps?.ok === false && r.corps.erreur) || MESSAGES.sessionFinie);
      return;
    }
    if (r?.corps?.ok !== true) {
      this.definirEnLigne(false);
      return;
    }
    this.appliquerSnapshot(r.corps);
  }

  private appliquerSnapshot(s: SnapshotRecu): void {
    const partiel: Partial<EtatClientEquipe> = { enLigne: true };
    if (s.structure) partiel.structure = s.structure;
    if (s.compte && this.get().compte) partiel.compte = s.compte;
    const file = this.file.duCompte(this.identifiantCourant());
    partiel.file = file;
    if (s.tables) this.tablesServeur = s.tables;
    partiel.tables = superposerFile(this.tablesServeur, file);
    this.maj(partiel);
  }

  /** Sends the queue in order (see `rejouer` in envoiChangements.ts). */
  rejouer(): Promise<void> {
    return rejouer(this.appareil);
  }

  /** The status band's notice has been read. */
  effacerAvis(): void {
    if (this.get().avis) this.maj({ avis: '' });
  }

  /** The module screen's change sender. */
  envoyerMutation(c: Changement): Promise<ReponseChangement> {
    return envoyerMutation(this.appareil, c);
  }

  // ---------- conflicts, "Synchroniser" ----------

  /** Offers again this account's stored conflicts that the dialog does not hold (put off, or from before a reload). */
  reproposerConflits(): void {
    this.conflits.reproposer();
  }

  /** The dialog's choice on a Wi-Fi conflict (see `choisirConflit` in conflitsWifi.ts). */
  choisirConflit(conflit: ConflitEnAttente, choix: 'local' | 'distant'): Promise<{ message: string }> {
    return choisirConflit(this.appareil, conflit, choix);
  }

  async synchroniser(): Promise<void> {
    this.reproposerConflits();
    if (this.file.duCompte(this.identifiantCourant()).length > 0) await this.rejouer();
    else await this.rafraichir();
  }

  // ---------- inactivity: the page tells of the user's presses and of its visibility ----------

  signalerActivite(): void {
    this.veille.activite();
  }

  controlerInactivite(): void {
    this.veille.controler();
  }

  /** The page went to the background (`cachee` true) or came back. */
  signalerVisibilite(cachee: boolean): void {
    this.veille.visibilite(cachee);
  }
}
