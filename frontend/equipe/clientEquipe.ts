// A team member's device: its bearer token (per tab), its session with the LAN server (account,
// settings, the snapshot's tables with the queue laid over them), its online flag and its queue
// of changes waiting for the main device (persistent; each change tagged with the account that
// made it and sent only under that account).
// Every call to the server goes through here: detection, join, login, the 4-second refresh or
// replay, the change sender, conflict choices, logout and the inactivity limit.

import type { Changement, ReponseChangement } from '../ecrans/module/ecriture';
import type { Fiche as FicheModule } from '../modules/types';
import { deriverEmpreinte, estPinValide, genererSelHex, normaliserIdentifiant } from '../securite/credentials';
import { memeContenu, versionOuUn } from './paquets';
import { nouvelUuid } from '../commun/uuid';
import type { ConflitEnAttente, ServiceConflits } from '../services/conflits';
import type { Horloge } from '../commun/horloge';
import { Service } from '../commun/service';
import { ecrireVerifie, lireJson, type Stockage } from '../commun/stockageLocal';
import {
  classerReponse, estSecondaireSelon, fautDemander, libelleAppareil, resteApresRejeu, retirerUpsertsDuConflit, superposerFile,
  erreurPremierAcces, type IndicesPage, type ReponseServeur, type SaisieConnexion, type Tables,
} from './regles';
import { ficheFusionneeAEnvoyer, fusionnerChamps, messageFusion, versionsAChoisir } from './fusion';

export const CLE_JETON_EQUIPE = 'zerpal-wifi-secondary-token';
export const CLE_FILE_HORS_LIGNE = 'zerpal-wifi-offline-queue';
/** Wi-Fi conflicts not yet chosen, tagged with their account: offered again to it at the next start, login or "Synchroniser". */
export const CLE_CONFLITS_REPORTES = 'zerpal-wifi-conflits-reportes-v1';

export const PERIODE_CYCLE_MS = 4000;
/**
 * The main device takes an accepted change in at its next pull (every 2 s) and publishes the
 * merged record at once: one more read this long after an acceptance brings it back without
 * waiting for the next tick.
 */
export const DELAI_RELECTURE_APRES_ACCEPTATION_MS = 2500;
export const DELAI_INACTIVITE_MS = 300_000;
/**
 * The longest wait for one answer of the LAN server. A stalled Wi-Fi answers nothing and closes
 * nothing: without a deadline a save would wait forever and hold the 4-second cycle with it.
 */
export const DELAI_APPEL_MS = 15_000;
/** The snapshot carries every record: on a slow Wi-Fi it may take longer than a change. */
export const DELAI_SNAPSHOT_MS = 30_000;
export const PERIODE_CONTROLE_INACTIVITE_MS = 15_000;

export const MESSAGES = {
  codeInvalide: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.",
  codeRefuse: "Code d'invitation refusé par l'appareil maître.",
  injoignable: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local.",
  identifiantVide: 'Saisissez votre identifiant collaborateur.',
  pinInvalide: 'Saisissez votre code PIN à 6 chiffres.',
  compteIntrouvable: "Compte collaborateur introuvable sur l'appareil maître.",
  premierAccesDetecte: 'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.',
  motDePasseVide: 'Saisissez votre mot de passe.',
  connexionRefusee: "Connexion refusée par l'appareil maître.",
  communication: "Erreur de communication avec l'appareil maître sur le Wi-Fi local.",
  sessionFinie: 'Session expirée ou révoquée par le Propriétaire.',
  sessionRevoquee: 'Session révoquée ou expirée.',
  sessionInactive: 'Session Wi-Fi non active.',
  horsLigne: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
  horsLigneNonStocke:
    "Hors ligne : opération gardée dans cette page seulement (stockage du navigateur indisponible). Gardez la page ouverte jusqu'au retour du Wi-Fi.",
  conflit: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
  refus: "Action refusée par l'appareil maître.",
  refusRole: 'Action refusée pour votre rôle.',
  occupe: "Appareil maître occupé : opération mise en brouillon local et renvoyée automatiquement.",
  occupeNonStocke:
    "Appareil maître occupé : opération gardée dans cette page seulement (stockage du navigateur indisponible). Gardez la page ouverte, elle sera renvoyée automatiquement.",
  refusEnAttente: (erreur: string): string => `Une opération en attente a été refusée par l'appareil maître : ${erreur}`,
  deconnexion: "Vous avez été déconnecté de l'équipe.",
  pertesDeconnexion: (operations: number, conflits: number): string =>
    `Se déconnecter maintenant efface de cet appareil ${operations} opération(s) en attente et ${conflits} conflit(s) non tranché(s) de ce compte : l'appareil maître ne les a pas reçus.`,
  reseauInaccessible: 'Réseau Wi-Fi temporairement inaccessible.',
  inactivite: "Session Wi-Fi expirée après 5 minutes d'inactivité.",
  arrierePlan: "Session Wi-Fi fermée après 5 minutes d'inactivité.",
} as const;


type Fiche = Record<string, unknown>;

/**
 * A Wi-Fi conflict as this device keeps it: tagged with the account that met it and, when the
 * edit's starting record was known, with the main device's record as it was (`principal`): then
 * `local` and `distant` both carry the changes each side made alone, and differ only in the
 * fields both sides changed.
 */
type ConflitWifi = ConflitEnAttente & { compte?: string; principal?: Fiche };

/** What became of a refused change once this device tried to merge it. */
type IssueFusion =
  | { issue: 'accepte'; message: string; record?: Fiche }
  | { issue: 'en_file'; message: string }
  | { issue: 'conflit'; conflit: ConflitWifi }
  | { issue: 'session_finie' }
  | { issue: 'refus'; message: string };

/** Rounds of merging against a main device that keeps changing the record before the dialog is used. */
const ESSAIS_FUSION = 3;

interface MutationCommune {
  op_uuid: string;
  table: string;
  /** When the change was made, ISO 8601 UTC. */
  cree_le: string;
  /**
   * Kept on this device only, never sent: the identifier of the account that made the change.
   * Absent on changes queued before accounts were told apart; those go with the next account.
   */
  compte?: string;
}
export type MutationEnFile =
  | (MutationCommune & {
      type: 'upsert';
      record: Fiche;
      base_version?: number;
      /** Kept on this device only, never sent: the record the edit started from, to merge a refused change. */
      base?: Fiche;
    })
  | (MutationCommune & { type: 'delete'; id: string });
type UpsertEnFile = MutationEnFile & { type: 'upsert' };

/** What the LAN server said of itself at start-up, and the code the address carried. */
export interface InfoServeur {
  app_nom: string;
  app_version: string;
  structure_nom: string;
  revision: number;
  inviteParam: string;
}

export interface EtatClientEquipe {
  jeton: string | null;
  enLigne: boolean;
  file: readonly MutationEnFile[];
  /** The signed-in account, public form (no salt, no hashes); null without a session. */
  compte: Fiche | null;
  /** Set while a logout waits for the user's word: what it would lose, in French. */
  deconnexionADemander: string | null;
  /** The server's organisation settings as last received. */
  structure: Fiche | null;
  /** Per module table: the snapshot's records with the queue laid over them. */
  tables: Tables;
  /** The message the login screen shows. */
  message: string;
  info: InfoServeur | null;
  /** A notice for the status band: a queued change the main device refused, with its reason. */
  avis: string;
  /** The browser refused to store the queue: it lives in this page only until storage works again. */
  fileNonStockee: boolean;
}

export interface AdaptateursClientEquipe {
  /** Per-tab storage: the token survives a reload, not the closing of the tab. */
  stockageSession: Stockage;
  /** Persistent storage: the queue survives the tab. */
  stockageLocal: Stockage;
  fetch: typeof fetch;
  horloge: Horloge;
  /** The pending-conflict list that the conflict dialog shows. */
  conflits?: ServiceConflits;
  /** The browser's user-agent text (the device label). */
  agent?: string;
  /** PBKDF2 of a secret under a salt; tests pass a cheap one. */
  deriver?: (secret: string, selHex: string) => Promise<string>;
}

type Reponse = ReponseServeur;

/** The join tab's outcome and what the login tab starts from. */
export interface EtatConnexion {
  identifiant: string;
  nom: string;
  sel: string | null;
  aMotDePasse: boolean;
  premierAcces: boolean;
  code: string;
  /** The identifier came from a join and is no longer edited. */
  rejoint: boolean;
}

export const connexionVide = (): EtatConnexion => ({
  identifiant: '', nom: '', sel: null, aMotDePasse: true, premierAcces: false, code: '', rejoint: false,
});

const texte = (v: unknown): string => (typeof v === 'string' ? v : '');
const estObjet = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function lireMutation(brut: unknown): MutationEnFile | null {
  if (!estObjet(brut) || typeof brut.op_uuid !== 'string' || typeof brut.table !== 'string') return null;
  const commun: MutationCommune = { op_uuid: brut.op_uuid, table: brut.table, cree_le: typeof brut.cree_le === 'string' ? brut.cree_le : '' };
  if (typeof brut.compte === 'string') commun.compte = brut.compte;
  if (brut.type === 'upsert' && estObjet(brut.record)) {
    return {
      ...commun, type: 'upsert', record: brut.record,
      ...(typeof brut.base_version === 'number' ? { base_version: brut.base_version } : {}),
      ...(estObjet(brut.base) ? { base: brut.base } : {}),
    };
  }
  if (brut.type === 'delete' && typeof brut.id === 'string') return { ...commun, type: 'delete', id: brut.id };
  return null;
}

/** The stored queue; an unreadable one is empty, unreadable entries are dropped. */
export function lireFile(stockage: Stockage): MutationEnFile[] {
  const brut = lireJson(stockage, CLE_FILE_HORS_LIGNE);
  return Array.isArray(brut) ? brut.map(lireMutation).filter((m): m is MutationEnFile => m !== null) : [];
}

/** The part of the queue an account may send: its own changes, and untagged ones. */
export function fileDuCompte(file: readonly MutationEnFile[], identifiant: string): MutationEnFile[] {
  return file.filter((m) => m.compte === undefined || m.compte === identifiant);
}

/** A queued change as it travels: the tags this device keeps for itself stay here. */
export function mutationFilaire(m: MutationEnFile): Record<string, unknown> {
  const { compte: _compte, ...filaire } = m;
  if (filaire.type === 'upsert') {
    const { base: _base, ...sansBase } = filaire;
    return sansBase;
  }
  return filaire;
}

/** A change queued again under the same `op_uuid` replaces the earlier one and goes last. */
export function ajouterALaFile(file: readonly MutationEnFile[], mutation: MutationEnFile): MutationEnFile[] {
  return [...file.filter((m) => m.op_uuid !== mutation.op_uuid), mutation];
}

export class ClientEquipe extends Service<EtatClientEquipe> {
  private derniereActivite = 0;
  private cacheeDepuis: number | null = null;
  private arretMinuteries: Array<() => void> = [];
  private cycleEnCours = false;
  /** Snapshot tables as last received, before the queue is laid over them. */
  private tablesServeur: Tables = {};
  /**
   * The queue as this page last wrote it, while the browser refuses to store it (full or
   * disabled storage); null when the stored queue is up to date. Only this page's copy is
   * trusted then: the stored one is stale.
   */
  private fileEnMemoire: MutationEnFile[] | null = null;

  constructor(readonly adaptateurs: AdaptateursClientEquipe) {
    super({ jeton: null, enLigne: true, file: [], compte: null, structure: null, tables: {}, message: '', info: null, avis: '', fileNonStockee: false, deconnexionADemander: null });
  }

  private get a(): AdaptateursClientEquipe {
    return this.adaptateurs;
  }

  private maj(partiel: Partial<EtatClientEquipe>): void {
    this.publier({ ...this.get(), ...partiel });
  }

  get libelle(): string {
    return libelleAppareil(this.a.agent ?? '');
  }

  /** At start-up: the token of this tab and the queue of this browser. */
  restaurer(): void {
    this.maj({ jeton: this.a.stockageSession.getItem(CLE_JETON_EQUIPE), file: this.fileDuCompte() });
  }

  /** Keeps the token for the tab, or forgets it (logout, revocation, failed restoration). */
  definirJeton(jeton: string | null): void {
    if (jeton) this.a.stockageSession.setItem(CLE_JETON_EQUIPE, jeton);
    else this.a.stockageSession.removeItem(CLE_JETON_EQUIPE);
    this.maj({ jeton });
  }

  definirEnLigne(enLigne: boolean): void {
    if (enLigne !== this.get().enLigne) this.maj({ enLigne });
  }

  /**
   * Queues a change. The stored queue is read and written whole, so a change queued by another
   * tab of this browser in the meantime is kept.
   */
  mettreEnFile(mutation: MutationEnFile): boolean {
    const compte = this.identifiantCourant();
    return this.ecrireFile(ajouterALaFile(this.fileActuelle(), compte ? { ...mutation, compte } : mutation));
  }

  /** The signed-in account's identifier, normalised; empty without a session. */
  private identifiantCourant(): string {
    return normaliserIdentifiant(texte(this.get().compte?.identifiant));
  }

  /** What this account may send now. */
  private fileDuCompte(): MutationEnFile[] {
    return fileDuCompte(this.fileActuelle(), this.identifiantCourant());
  }

  /** The queue: the stored one, or this page's copy while storage refuses it. */
  private fileActuelle(): MutationEnFile[] {
    return this.fileEnMemoire ? [...this.fileEnMemoire] : lireFile(this.a.stockageLocal);
  }

  /** Stores the whole queue (every account's); when the browser refuses, keeps it in memory. True when it is stored. */
  private ecrireFile(file: MutationEnFile[]): boolean {
    const stockee = ecrireVerifie(this.a.stockageLocal, CLE_FILE_HORS_LIGNE, JSON.stringify(file));
    this.fileEnMemoire = stockee ? null : [...file];
    const mienne = fileDuCompte(file, this.identifiantCourant());
    this.maj({ file: mienne, tables: superposerFile(this.tablesServeur, mienne), fileNonStockee: !stockee });
    return stockee;
  }

  /**
   * Replaces one account's part of the queue (by default the signed-in one's; a replay names the
   * account it started under, since the session may end while it waits); the other accounts'
   * changes stay as they are.
   */
  private ecrireFileDuCompte(mienne: MutationEnFile[], moi = this.identifiantCourant()): boolean {
    const autres = this.fileActuelle().filter(
      (m) => !(m.compte === undefined || m.compte === moi) && !mienne.some((n) => n.op_uuid === m.op_uuid),
    );
    return this.ecrireFile([...autres, ...mienne]);
  }

  // ---------- network ----------

  /**
   * One call; null when no answer came (network failure, or none within `delaiMs`, body
   * included). A call past its deadline is abandoned: its late answer is ignored.
   */
  private appeler(chemin: string, init: RequestInit, delaiMs = DELAI_APPEL_MS): Promise<Reponse | null> {
    const controleur = typeof AbortController === 'function' ? new AbortController() : null;
    return new Promise((resoudre) => {
      let fini = false;
      let arreterDelai = (): void => undefined;
      const finir = (r: Reponse | null): void => {
        if (fini) return;
        fini = true;
        arreterDelai();
        resoudre(r);
      };
      arreterDelai = this.a.horloge.repeter(() => {
        finir(null);
        controleur?.abort();
      }, delaiMs);
      const lire = async (): Promise<Reponse> => {
        const r = await this.a.fetch(chemin, { cache: 'no-store', ...init, ...(controleur ? { signal: controleur.signal } : {}) });
        let corps: Record<string, unknown> | null = null;
        try {
          const brut: unknown = await r.json();
          corps = estObjet(brut) ? brut : null;
        } catch {
          corps = null;
        }
        return { statut: r.status, corps };
      };
      lire().then(finir, () => finir(null));
    });
  }

  private entetesJeton(): Record<string, string> {
    return { Authorization: `Bearer ${this.get().jeton ?? ''}` };
  }

  // ---------- detection ----------

  /**
   * Decides once whether this page is a team device; when it is and the tab holds a token, tries
   * to restore the session from the snapshot.
   */
  async detecter(indices: IndicesPage): Promise<boolean> {
    if (!fautDemander(indices)) return false;
    const r = await this.appeler('/api/wifi/info', { headers: { Accept: 'application/json' } }).catch(() => null);
    let reponse = null;
    if (r) {
      const json = r.corps !== null;
      reponse = { statutOk: r.statut >= 200 && r.statut < 300, json, modePrincipal: r.corps?.mode_principal === true };
    }
    if (!estSecondaireSelon(indices, reponse)) return false;
    const c = r?.corps;
    this.maj({
      info: {
        app_nom: texte(c?.app_nom), app_version: texte(c?.app_version), structure_nom: texte(c?.structure_nom),
        revision: typeof c?.revision === 'number' ? c.revision : 0, inviteParam: indices.invite,
      },
    });
    this.restaurer();
    if (this.get().jeton) await this.restaurerSession();
    return true;
  }

  private async restaurerSession(): Promise<void> {
    const r = await this.appeler('/api/wifi/snapshot', { headers: { ...this.entetesJeton(), Accept: 'application/json' } }, DELAI_SNAPSHOT_MS);
    if (r?.corps?.ok === true && estObjet(r.corps.compte)) {
      this.appliquerSnapshot(r.corps);
      this.ouvrirSession(this.get().jeton!, r.corps.compte);
      this.reproposerConflits();
      return;
    }
    this.definirJeton(null);
    this.maj({ message: r ? texte(r.corps?.erreur) : MESSAGES.reseauInaccessible });
  }

  // ---------- join and login ----------

  async rejoindre(code: string): Promise<{ erreur?: string; info?: string; connexion?: EtatConnexion }> {
    const c = code.trim();
    if (!/^[0-9]{6}$/.test(c)) return { erreur: MESSAGES.codeInvalide };
    const r = await this.appeler('/api/wifi/rejoindre', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ code: c, device_label: this.libelle }),
    });
    if (!r) return { erreur: MESSAGES.injoignable };
    const b = r.corps;
    if (!(b?.ok === true && texte(b.identifiant) && texte(b.sel_hex))) return { erreur: texte(b?.erreur) || MESSAGES.codeRefuse };
    const nom = texte(b.nom_complet) || texte(b.identifiant);
    const premierAcces = b.premier_acces === true;
    return {
      info: premierAcces
        ? `Invitation validée pour ${nom}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`
        : `Invitation validée pour ${nom}. Saisissez vos identifiants.`,
      connexion: {
        identifiant: texte(b.identifiant), nom, sel: texte(b.sel_hex), aMotDePasse: b.a_mot_de_passe === true,
        premierAcces, code: c, rejoint: true,
      },
    };
  }

  /** Logs in; on success the session is open. A learnt salt comes back in `connexion`. */
  async connecter(depart: EtatConnexion, s: SaisieConnexion): Promise<{ erreur?: string; connexion: EtatConnexion }> {
    let connexion = depart;
    const identifiant = normaliserIdentifiant(s.identifiant);
    if (!identifiant) return { erreur: MESSAGES.identifiantVide, connexion };
    if (!estPinValide(s.pin)) return { erreur: MESSAGES.pinInvalide, connexion };
    try {
      if (!connexion.sel) {
        const r = await this.appeler(`/api/wifi/salt?identifiant=${encodeURIComponent(identifiant)}`, { headers: { Accept: 'application/json' } });
        if (!r) return { erreur: MESSAGES.communication, connexion };
        const b = r.corps;
        if (!(b?.ok === true && texte(b.sel_hex))) return { erreur: texte(b?.erreur) || MESSAGES.compteIntrouvable, connexion };
        connexion = { ...connexion, sel: texte(b.sel_hex), aMotDePasse: b.a_mot_de_passe === true, premierAcces: b.premier_acces === true };
        if (connexion.premierAcces && (!s.nouveauMotDePasse || !s.nouveauPin)) return { erreur: MESSAGES.premierAccesDetecte, connexion };
      }
      if (connexion.aMotDePasse && !s.motDePasse) return { erreur: MESSAGES.motDePasseVide, connexion };
      if (connexion.premierAcces) {
        const e = erreurPremierAcces(s, connexion.aMotDePasse);
        if (e) return { erreur: e, connexion };
      }
      const deriver = this.a.deriver ?? ((secret: string, sel: string) => deriverEmpreinte(secret, sel));
      const sel = connexion.sel!;
      const pinHash = await deriver(s.pin, sel);
      const mdpHash = s.motDePasse ? await deriver(s.motDePasse, sel) : '';
      let nouveauSel = '', nouveauPin = '', nouveauMdp = '';
      if (connexion.premierAcces) {
        nouveauSel = genererSelHex();
        nouveauPin = await deriver(s.nouveauPin, nouveauSel);
        nouveauMdp = await deriver(s.nouveauMotDePasse, nouveauSel);
      }
      const r = await this.appeler('/api/wifi/login', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({
          identifiant, pin_hash_hex: pinHash, mot_de_passe_hash_hex: mdpHash, code_invite: connexion.code,
          nouveau_sel_hex: nouveauSel, nouveau_pin_hash_hex: nouveauPin, nouveau_mdp_hash_hex: nouveauMdp, device_label: this.libelle,
        }),
      });
      if (!r) return { erreur: MESSAGES.communication, connexion };
      const b = r.corps;
      if (b?.ok === true && texte(b.token)) this.definirJeton(texte(b.token));
      if (!(b?.ok === true && texte(b.token) && estObjet(b.compte))) return { erreur: texte(b?.erreur) || MESSAGES.connexionRefusee, connexion };
      if (estObjet(b.structure)) this.maj({ structure: b.structure });
      this.ouvrirSession(texte(b.token), b.compte);
      this.reproposerConflits();
      void this.rafraichir();
      return { connexion };
    } catch {
      return { erreur: MESSAGES.communication, connexion };
    }
  }

  private ouvrirSession(jeton: string, compte: Fiche): void {
    this.maj({ jeton, compte, message: '', deconnexionADemander: null });
    const file = this.fileDuCompte();
    this.maj({ file, tables: superposerFile(this.tablesServeur, file) });
    this.derniereActivite = this.a.horloge.maintenant();
    this.cacheeDepuis = null;
    this.demarrerMinuteries();
  }

  /** The session is over (logout, revocation, inactivity): back to the login screen with `message`. */
  terminerSession(message: string): void {
    this.arreterMinuteries();
    this.tablesServeur = {};
    this.definirJeton(null);
    // This account's undecided conflicts leave the dialog with it: the next account must not
    // settle them under its own name. They stay stored for this account's next session.
    const service = this.a.conflits;
    if (service) for (const c of service.get()) if (c.source === 'wifi') service.resoudre(c);
    this.maj({ compte: null, tables: {}, message, deconnexionADemander: null });
    this.maj({ file: this.fileDuCompte() });
  }

  // ---------- refresh, replay, timers ----------

  private demarrerMinuteries(): void {
    this.arreterMinuteries();
    this.arretMinuteries = [
      this.a.horloge.repeter(() => void this.cycle(), PERIODE_CYCLE_MS),
      this.a.horloge.repeter(() => this.controlerInactivite(), PERIODE_CONTROLE_INACTIVITE_MS),
    ];
  }

  arreterMinuteries(): void {
    for (const arret of this.arretMinuteries) arret();
    this.arretMinuteries = [];
  }

  /** One read of the snapshot once the main device has had time to merge an accepted change. */
  private relireApresFusion(): void {
    const arret = this.a.horloge.repeter(() => {
      arret();
      void this.rafraichir();
    }, DELAI_RELECTURE_APRES_ACCEPTATION_MS);
  }

  /** One tick: replay while changes wait, otherwise refresh. A tick never overlaps the previous one. */
  async cycle(): Promise<void> {
    if (this.cycleEnCours || !this.get().jeton || !this.get().compte) return;
    this.cycleEnCours = true;
    try {
      if (this.fileDuCompte().length > 0) await this.rejouer();
      else await this.rafraichir();
    } finally {
      this.cycleEnCours = false;
    }
  }

  /** Reads the snapshot; a 401 or 403 ends the session, no answer marks the device offline. */
  async rafraichir(): Promise<void> {
    if (!this.get().jeton) return;
    const r = await this.appeler('/api/wifi/snapshot', { headers: { ...this.entetesJeton(), Accept: 'application/json' } }, DELAI_SNAPSHOT_MS);
    if (r && (r.statut === 401 || r.statut === 403)) {
      this.terminerSession(texte(r.corps?.erreur) || MESSAGES.sessionFinie);
      return;
    }
    if (!r || r.corps?.ok !== true) {
      this.definirEnLigne(false);
      return;
    }
    this.appliquerSnapshot(r.corps);
  }

  private appliquerSnapshot(b: Record<string, unknown>): void {
    const partiel: Partial<EtatClientEquipe> = { enLigne: true };
    if (estObjet(b.structure)) partiel.structure = b.structure;
    if (estObjet(b.compte) && this.get().compte) partiel.compte = b.compte;
    const file = this.fileDuCompte();
    partiel.file = file;
    if (estObjet(b.tables)) {
      const tables: Record<string, Fiche[]> = {};
      for (const [nom, liste] of Object.entries(b.tables)) tables[nom] = Array.isArray(liste) ? liste.filter(estObjet) : [];
      this.tablesServeur = tables;
    }
    partiel.tables = superposerFile(this.tablesServeur, file);
    this.maj(partiel);
  }

  /**
   * Sends the queue in order. What found no answer, or a "try later" reply, stays with everything
   * after it (a later change may build on it); a change refused on a rule leaves the queue and its
   * reason is shown in the status band.
   */
  async rejouer(): Promise<void> {
    const moi = this.identifiantCourant();
    const file = this.fileDuCompte();
    if (file.length === 0 || !this.get().jeton) return;
    let arret: number | null = null;
    const conflits: ConflitEnAttente[] = [];
    const refus: string[] = [];
    for (let i = 0; i < file.length; i++) {
      const m = file[i];
      const r = await this.envoyer(m, false);
      const issue = classerReponse(r, m.type === 'upsert');
      if (issue === 'session_finie') {
        this.terminerSession(texte(r?.corps?.erreur) || MESSAGES.sessionRevoquee);
        return;
      }
      if (issue === 'sans_reponse' || issue === 'plus_tard') {
        if (issue === 'sans_reponse') this.definirEnLigne(false);
        arret = i;
        break;
      }
      if (issue === 'conflit' && m.type === 'upsert') {
        const f = await this.fusionnerOuDemander(m, r!.corps!.current as Fiche, moi);
        if (f.issue === 'session_finie') return;
        if (f.issue === 'conflit') conflits.push(f.conflit);
        if (f.issue === 'refus') refus.push(f.message);
      }
      if (issue === 'refus') refus.push(texte(r?.corps?.erreur) || (r?.statut === 403 ? MESSAGES.refusRole : MESSAGES.refus));
    }
    // Only what this replay sent leaves the queue: a change queued meanwhile stays.
    const reste = resteApresRejeu(file, arret);
    const ajoutees = fileDuCompte(this.fileActuelle(), moi).filter((m) => !file.some((f) => f.op_uuid === m.op_uuid));
    this.ecrireFileDuCompte([...reste, ...ajoutees], moi);
    if (refus.length) this.maj({ avis: MESSAGES.refusEnAttente(refus.join(' ; ')) });
    this.ajouterConflits(conflits);
    if (arret === null) await this.rafraichir();
  }

  /** The status band's notice has been read. */
  effacerAvis(): void {
    if (this.get().avis) this.maj({ avis: '' });
  }

  private envoyer(m: MutationEnFile, force: boolean): Promise<Reponse | null> {
    return this.appeler('/api/wifi/mutate', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', ...this.entetesJeton() },
      body: JSON.stringify({ ...mutationFilaire(m), force }),
    });
  }

  /** The module screen's change sender. */
  async envoyerMutation(c: Changement): Promise<ReponseChangement> {
    if (!this.get().jeton) return { statut: 'refuse', message: MESSAGES.sessionInactive };
    const cree_le = new Date(this.a.horloge.maintenant()).toISOString();
    const m: MutationEnFile =
      c.type === 'upsert'
        ? {
            op_uuid: texte(c.fiche.op_uuid) || nouvelUuid(), type: 'upsert', table: c.table, record: c.fiche, cree_le,
            ...(c.base_version > 0 ? { base_version: c.base_version } : {}),
            ...(c.base && c.base_version > 0 ? { base: c.base as Fiche } : {}),
          }
        : { op_uuid: nouvelUuid(), type: 'delete', table: c.table, id: c.id, cree_le };
    const r = await this.envoyer(m, false);
    const issue = classerReponse(r, m.type === 'upsert');
    if (issue === 'session_finie') {
      const message = texte(r?.corps?.erreur) || MESSAGES.sessionRevoquee;
      this.terminerSession(message);
      return { statut: 'refuse', message };
    }
    if (issue === 'sans_reponse' || issue === 'plus_tard') {
      if (issue === 'sans_reponse') this.definirEnLigne(false);
      const stockee = this.mettreEnFile(m);
      const message = issue === 'plus_tard'
        ? (stockee ? MESSAGES.occupe : MESSAGES.occupeNonStocke)
        : (stockee ? MESSAGES.horsLigne : MESSAGES.horsLigneNonStocke);
      return { statut: 'hors_ligne', message };
    }
    const corps = r!.corps!;
    if (issue === 'conflit' && m.type === 'upsert') {
      const f = await this.fusionnerOuDemander(m, corps.current as Fiche);
      switch (f.issue) {
        case 'accepte':
          this.definirEnLigne(true);
          void this.rafraichir();
          this.relireApresFusion();
          return { statut: 'accepte', message: f.message || undefined, fiche: f.record as FicheModule | undefined };
        case 'en_file':
          return { statut: 'hors_ligne', message: f.message };
        case 'session_finie':
          return { statut: 'refuse', message: this.get().message };
        case 'refus':
          return { statut: 'refuse', message: f.message };
        default:
          this.ajouterConflits([f.conflit]);
          return { statut: 'conflit', message: MESSAGES.conflit, current: f.conflit.distant as FicheModule };
      }
    }
    if (issue === 'accepte') {
      this.definirEnLigne(true);
      void this.rafraichir();
      this.relireApresFusion();
      const record = estObjet(corps.record) ? corps.record : undefined;
      return { statut: 'accepte', fiche: (record ?? (m.type === 'upsert' ? m.record : undefined)) as FicheModule | undefined };
    }
    return { statut: 'refuse', message: texte(corps.erreur) || (r!.statut === 403 ? MESSAGES.refusRole : MESSAGES.refus) };
  }

  // ---------- conflicts ----------

  private conflitDe(m: UpsertEnFile, current: Fiche): ConflitWifi {
    return { table: m.table, id: texte(m.record.id), local: m.record, distant: current, source: 'wifi' };
  }

  /**
   * A change the main device refused as stale (409, its record `current`). When the edit's
   * starting record is known and the two sides changed different fields, both sets of changes are
   * merged and sent again without asking (one line says so); fields changed on both sides go to the
   * dialog, over versions that each keep the other fields' changes. A merged change that finds no
   * answer is queued like any other.
   */
  private async fusionnerOuDemander(m: UpsertEnFile, current: Fiche, compte = this.identifiantCourant()): Promise<IssueFusion> {
    let envoi = m;
    let distant = current;
    for (let essai = 0; essai < ESSAIS_FUSION && envoi.base; essai++) {
      const f = fusionnerChamps(envoi.table, envoi.base, envoi.record, distant);
      if (f.enConflit.length > 0) {
        const versions = versionsAChoisir(envoi.table, f, envoi.record);
        return {
          issue: 'conflit',
          conflit: { table: envoi.table, id: texte(envoi.record.id), local: versions.local, distant: versions.distant, source: 'wifi', principal: distant },
        };
      }
      // Nothing of this edit differs from what the main device holds: there is nothing to send.
      if (f.champsLocaux.length === 0) return { issue: 'accepte', message: '', record: distant };
      const maintenant = new Date(this.a.horloge.maintenant()).toISOString();
      const op = nouvelUuid();
      const suivant: UpsertEnFile = {
        op_uuid: op, type: 'upsert', table: envoi.table, record: ficheFusionneeAEnvoyer(f.fiche, distant, op, maintenant),
        base_version: typeof distant.version_enregistrement === 'number' ? distant.version_enregistrement : 1,
        base: distant, cree_le: maintenant, ...(compte ? { compte } : {}),
      };
      const message = messageFusion(envoi.table, f);
      const r = await this.envoyer(suivant, false);
      const issue = classerReponse(r, true);
      if (issue === 'accepte') return { issue: 'accepte', message, record: estObjet(r?.corps?.record) ? r.corps.record : suivant.record };
      if (issue === 'session_finie') {
        this.terminerSession(texte(r?.corps?.erreur) || MESSAGES.sessionRevoquee);
        return { issue: 'session_finie' };
      }
      if (issue === 'refus') return { issue: 'refus', message: texte(r?.corps?.erreur) || (r?.statut === 403 ? MESSAGES.refusRole : MESSAGES.refus) };
      if (issue === 'sans_reponse' || issue === 'plus_tard') {
        if (issue === 'sans_reponse') this.definirEnLigne(false);
        const stockee = this.mettreEnFile(suivant);
        const attente = issue === 'plus_tard' ? (stockee ? MESSAGES.occupe : MESSAGES.occupeNonStocke) : (stockee ? MESSAGES.horsLigne : MESSAGES.horsLigneNonStocke);
        return { issue: 'en_file', message: `${message} ${attente}` };
      }
      envoi = suivant;
      distant = r!.corps!.current as Fiche;
    }
    return { issue: 'conflit', conflit: this.conflitDe(envoi, distant) };
  }

  /** Every stored put-off conflict, whatever its account. */
  private lireConflitsReportes(): ConflitWifi[] {
    const brut = lireJson(this.a.stockageLocal, CLE_CONFLITS_REPORTES);
    if (!Array.isArray(brut)) return [];
    return brut.filter(
      (c): c is ConflitWifi => estObjet(c) && typeof c.table === 'string' && typeof c.id === 'string' && estObjet(c.local) && estObjet(c.distant),
    ).map((c) => ({ ...c, source: 'wifi' as const, ...(typeof c.compte === 'string' ? { compte: c.compte } : {}) }));
  }

  private estAMoi(c: { compte?: unknown }): boolean {
    return c.compte === undefined || c.compte === this.identifiantCourant();
  }

  private ecrireConflitsReportes(liste: ConflitWifi[]): void {
    if (liste.length) this.a.stockageLocal.setItem(CLE_CONFLITS_REPORTES, JSON.stringify(liste));
    else this.a.stockageLocal.removeItem(CLE_CONFLITS_REPORTES);
  }

  /** Takes this account's stored conflict of that record out of storage; other accounts' stay. */
  private oublierConflitReporte(table: string, id: string): void {
    this.ecrireConflitsReportes(this.lireConflitsReportes().filter((c) => !(this.estAMoi(c) && c.table === table && c.id === id)));
  }

  /** New conflicts go to the dialog and to storage under this account (a newer one of the same record replaces the older). */
  private ajouterConflits(conflits: ConflitWifi[]): void {
    if (!conflits.length) return;
    const compte = this.identifiantCourant();
    const marques = conflits.map((c) => (compte ? { ...c, compte } : c));
    const memeFiche = (a: ConflitWifi, b: ConflitWifi) => this.estAMoi(a) && a.table === b.table && a.id === b.id;
    const gardes = this.lireConflitsReportes().filter((c) => !marques.some((n) => memeFiche(c, n)));
    this.ecrireConflitsReportes([...gardes, ...marques]);
    this.a.conflits?.ajouter(...marques);
  }

  /** Offers again this account's stored conflicts that the dialog does not hold (put off, or from before a reload). */
  reproposerConflits(): void {
    const service = this.a.conflits;
    if (!service) return;
    const enCours = service.get();
    const manquants = this.lireConflitsReportes()
      .filter((c) => this.estAMoi(c))
      .filter((c) => !enCours.some((e) => e.source === 'wifi' && e.table === c.table && e.id === c.id));
    service.ajouter(...manquants);
  }

  /**
   * The dialog's choice on a Wi-Fi conflict. Nothing is written locally. "Garder ma version
   * locale" sends the local record with `force`; the conflict stays stored until that is accepted
   * or queued: an ended session (401) keeps it for the account's next login, a server that cannot
   * take it now (no answer, busy, failing) gets it through the queue, and a refusal on a rule
   * drops it with the server's reason.
   */
  async choisirConflit(conflit: ConflitEnAttente, choix: 'local' | 'distant'): Promise<{ message: string }> {
    let garder: string | undefined;
    let message = '';
    const principal = (conflit as ConflitWifi).principal;
    if (choix === 'distant' && principal && !memeContenu(conflit.distant as FicheModule, principal as FicheModule)) {
      // The main device's values for the disputed fields, with this side's other changes: those
      // changes are still to send, as an ordinary edit of the main device's record (a new refusal
      // is merged or asked again like any other).
      this.oublierConflitReporte(conflit.table, conflit.id);
      this.ecrireFileDuCompte(retirerUpsertsDuConflit(this.fileDuCompte(), conflit.table, conflit.id));
      const op = nouvelUuid();
      const r = await this.envoyerMutation({
        type: 'upsert', table: conflit.table, base_version: versionOuUn(principal), base: principal as FicheModule,
        fiche: ficheFusionneeAEnvoyer(conflit.distant, principal, op, new Date(this.a.horloge.maintenant()).toISOString()) as FicheModule,
      });
      if (r.statut === 'refuse' && this.get().compte) this.maj({ avis: MESSAGES.refusEnAttente(r.message ?? MESSAGES.refus) });
      return { message: '' };
    }
    if (choix === 'local') {
      const op = nouvelUuid();
      // The record travels under the operation's id, like every change this device sends.
      const m: MutationEnFile = {
        op_uuid: op, type: 'upsert', table: conflit.table, record: { ...conflit.local, op_uuid: op }, cree_le: new Date(this.a.horloge.maintenant()).toISOString(),
        base_version: versionOuUn(principal ?? conflit.distant),
      };
      const r = await this.envoyer(m, true);
      const issue = classerReponse(r, true);
      if (issue === 'session_finie') {
        this.terminerSession(texte(r?.corps?.erreur) || MESSAGES.sessionRevoquee);
        return { message: '' };
      }
      if (issue === 'conflit') {
        // The main device moved again meanwhile: the same choice is offered on its newest record.
        this.oublierConflitReporte(conflit.table, conflit.id);
        this.a.conflits?.resoudre(conflit);
        this.ajouterConflits([{ ...conflit, distant: r!.corps!.current as Fiche }]);
        return { message: '' };
      }
      if (issue === 'sans_reponse' || issue === 'plus_tard') {
        if (issue === 'sans_reponse') this.definirEnLigne(false);
        this.mettreEnFile(m);
        garder = m.op_uuid;
      }
      if (issue === 'refus') {
        message = MESSAGES.refusEnAttente(texte(r?.corps?.erreur) || (r?.statut === 403 ? MESSAGES.refusRole : MESSAGES.refus));
        this.maj({ avis: message });
      }
    }
    this.ecrireFileDuCompte(retirerUpsertsDuConflit(this.fileDuCompte(), conflit.table, conflit.id, garder));
    this.oublierConflitReporte(conflit.table, conflit.id);
    await this.rafraichir();
    return { message };
  }

  // ---------- "Synchroniser", logout, inactivity ----------

  async synchroniser(): Promise<void> {
    this.reproposerConflits();
    if (this.fileDuCompte().length > 0) await this.rejouer();
    else await this.rafraichir();
  }

  /** What a logout would take away from this device: this account's unsent changes and undecided conflicts. */
  private pertesALaDeconnexion(): { operations: number; conflits: number } {
    return { operations: this.fileDuCompte().length, conflits: this.lireConflitsReportes().filter((c) => this.estAMoi(c)).length };
  }

  /**
   * The user's logout. This account's unsent changes and undecided conflicts are erased with it,
   * so the next account of this browser cannot send them under its name; when there are any, the
   * first call only says what would be lost (`deconnexionADemander`) and `confirme` goes ahead.
   */
  async deconnecter(confirme = false): Promise<void> {
    const pertes = this.pertesALaDeconnexion();
    const aPerdre = pertes.operations > 0 || pertes.conflits > 0;
    if (aPerdre && !confirme && this.get().compte) {
      this.maj({ deconnexionADemander: MESSAGES.pertesDeconnexion(pertes.operations, pertes.conflits) });
      return;
    }
    if (aPerdre) {
      this.ecrireFileDuCompte([]);
      this.ecrireConflitsReportes(this.lireConflitsReportes().filter((c) => !this.estAMoi(c)));
    }
    await this.fermerSession(MESSAGES.deconnexion);
  }

  /** The user keeps the session after being told what a logout would lose. */
  annulerDeconnexion(): void {
    if (this.get().deconnexionADemander !== null) this.maj({ deconnexionADemander: null });
  }

  /**
   * Ends the session with the server and on this page. The account's queue and conflicts stay,
   * tagged with it: an inactivity logout loses nothing, and they go out at its next login.
   */
  private async fermerSession(message: string): Promise<void> {
    const jeton = this.get().jeton;
    this.a.stockageSession.removeItem(CLE_JETON_EQUIPE);
    if (jeton) {
      void this.appeler('/api/wifi/logout', { method: 'POST', headers: { Authorization: `Bearer ${jeton}` } });
    }
    this.terminerSession(message);
  }

  signalerActivite(): void {
    this.derniereActivite = this.a.horloge.maintenant();
  }

  controlerInactivite(): void {
    // In the background the return to the foreground decides, with its own message.
    if (this.cacheeDepuis !== null) return;
    if (this.get().compte && this.a.horloge.maintenant() - this.derniereActivite >= DELAI_INACTIVITE_MS) void this.fermerSession(MESSAGES.inactivite);
  }

  /** The page went to the background (`cachee` true) or came back. */
  signalerVisibilite(cachee: boolean): void {
    const maintenant = this.a.horloge.maintenant();
    if (cachee) {
      this.cacheeDepuis = maintenant;
      return;
    }
    const depuis = this.cacheeDepuis;
    this.cacheeDepuis = null;
    if (this.get().compte && depuis !== null && maintenant - depuis >= DELAI_INACTIVITE_MS) void this.fermerSession(MESSAGES.arrierePlan);
  }
}
