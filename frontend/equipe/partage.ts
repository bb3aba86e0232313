// Owner-side sharing: the LAN server's state as the desktop host reports it, the invitation list
// held in memory, switching the server on and off, revoking a device, and the pull cycle while
// sharing is on: every 2 seconds, never two at once (pull, apply, push a snapshot).

import { etatServeurInitial, texteErreur, type AdaptateurHote, type EtatServeurWifi, type SessionWifi } from '../hote';
import { reconstruireLienInvitation } from './equipe';
import { lireInvitations, type Invitation } from './invitation';
import type { Horloge } from '../commun/horloge';
import { Service } from '../commun/service';
import { tirerEtAppliquer, type Acquittement, type MagasinTirage, type SuitesTirage } from './tirage';

export const PERIODE_TIRAGE_MS = 2_000;
export const PORT_PARTAGE = 47820;
/** Failed cycles in a row (about 6 seconds) after which the owner is told that pushes no longer land. */
export const ECHECS_AVANT_ALERTE = 3;

export interface EtatPartage {
  serveur: EtatServeurWifi;
  invitations: readonly Invitation[];
  /** Whether the pull timer runs. */
  tirageActif: boolean;
  /** The last invitation made during the life of the page, as the team screen shows it. */
  invitationAffichee: Invitation | null;
  /** Set while snapshot pushes keep failing: team devices then see old data, revocations included. */
  alertePublication: string | null;
  /** Set when a team member's choice replaced values changed on this device, until the owner closes it. */
  avisRemplacement: string | null;
}

/**
 * What the owner's device does with the LAN server after a team change: push a fresh snapshot,
 * and with `tirer` pull at once, so the server works with the new accounts and invitations.
 */
export type SynchronisationEquipe = (options: { tirer: boolean }) => Promise<void>;

export interface AdaptateursPartage {
  hote: AdaptateurHote;
  horloge: Horloge;
}

/** What the owner's operations need besides the host: the database and the shell around them. */
export interface AdaptateursProprietaire {
  /** The snapshot text of the database as it is now (`construireSnapshot`, possibly reused). */
  snapshot: (invitationsEnMemoire: readonly Invitation[]) => Promise<string>;
  journal: (utilisateur: string, action: string, cible: string, details: string) => Promise<void>;
  magasin: MagasinTirage;
  suites: Omit<SuitesTirage, 'etatServeur' | 'invitationsRemplacees' | 'remplacementSignale'>;
}

export interface ResultatPartage {
  ok: boolean;
  message: string;
}

export const MESSAGES_PARTAGE = {
  navigateur:
    "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.",
  arrete: 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.',
  actif: (url: string): string =>
    `Partage Wi-Fi local actif sur ${url}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`,
  echec: (erreur: string): string => `Impossible de basculer le serveur Wi-Fi local : ${erreur}`,
  revoque: (s: Pick<SessionWifi, 'identifiant' | 'device_label'>): string =>
    `Appareil « ${s.identifiant} (${s.device_label}) » déconnecté et révoqué immédiatement.`,
  journalNonEcrit: (erreur: string): string => `L'entrée du journal n'a pas pu être écrite : ${erreur}`,
  publicationBloquee: (erreur: string): string =>
    `Le serveur Wi-Fi local ne reçoit plus les données à jour (${erreur}). Les appareils de l'équipe voient des données anciennes : révocations, nouvelles invitations et modifications de cet appareil ne leur parviennent pas.`,
};

export class ServicePartage extends Service<EtatPartage> {
  private arreterMinuterie: (() => void) | null = null;
  private enCours: Promise<void> | null = null;
  private synchronisation: SynchronisationEquipe | null = null;
  private proprietaire: AdaptateursProprietaire | null = null;
  /** The last snapshot text the server took over, and the revision it left. */
  private dernierPublie: { texte: string; revision: number } | null = null;
  /** A pulled batch whose acknowledgement failed: the next pull acknowledges it. */
  private readonly acquittement: Acquittement = { lot: 0 };
  /** The cycle asked for while one was running: it runs right after, once for every such request. */
  private suivant: Promise<void> | null = null;
  private echecsDeSuite = 0;

  constructor(private readonly adaptateurs: AdaptateursPartage) {
    super({ serveur: etatServeurInitial(), invitations: [], tirageActif: false, invitationAffichee: null, alertePublication: null, avisRemplacement: null });
  }

  fermerAvisRemplacement(): void {
    if (this.get().avisRemplacement !== null) this.publier({ ...this.get(), avisRemplacement: null });
  }

  /**
   * Plugs in the owner's operations. From then on a team change pushes and pulls through them,
   * and a status saying the server runs starts the pull timer.
   */
  brancherProprietaire(adaptateurs: AdaptateursProprietaire): void {
    this.proprietaire = adaptateurs;
    this.definirSynchronisation(async ({ tirer }) => {
      if (tirer) await this.tirerMutations();
      else await this.suivrePublication(() => this.publierSnapshot());
    });
    this.suivreServeur();
  }

  /** Asks the host, so that a server left running shows as running; any failure means sharing is off. */
  async chargerEtat(): Promise<EtatServeurWifi> {
    let serveur = etatServeurInitial();
    if (this.adaptateurs.hote.disponible()) {
      try {
        serveur = await this.adaptateurs.hote.invoquer('etat_serveur_wifi', {});
      } catch {
        /* a status that cannot be had is sharing off */
      }
    }
    this.definirServeur(serveur);
    return serveur;
  }

  definirServeur(serveur: EtatServeurWifi): void {
    this.publier({ ...this.get(), serveur });
    this.suivreServeur();
  }

  /** The pull timer runs exactly while the server runs, a desktop host answers and the owner's side is plugged in. */
  private suivreServeur(): void {
    const doitTirer = this.get().serveur.actif && this.proprietaire !== null && this.adaptateurs.hote.disponible();
    if (doitTirer && !this.arreterMinuterie) this.demarrerTirage(() => this.cycle());
    else if (!doitTirer && this.arreterMinuterie) this.arreterTirage();
  }

  private exiger(): AdaptateursProprietaire {
    if (!this.proprietaire) throw new Error('Partage non branché');
    return this.proprietaire;
  }

  /**
   * `publierSnapshot`: the database as it is now, sent to the server. A text identical to the last
   * one pushed is named by the revision that push left instead of being carried again (several
   * megabytes every 2 seconds); the server takes it over only if it still holds that very push
   * and nothing changed since, and otherwise asks for the text, which then goes as usual.
   */
  async publierSnapshot(): Promise<void> {
    const p = this.exiger();
    const texte = await p.snapshot(this.get().invitations);
    const dernier = this.dernierPublie;
    if (dernier && dernier.texte === texte) {
      const repris = await this.adaptateurs.hote.invoquer('maj_snapshot_wifi', { revisionIdentique: dernier.revision });
      if (repris.ok) {
        this.dernierPublie = { texte, revision: repris.revision };
        return;
      }
    }
    this.dernierPublie = null;
    const r = await this.adaptateurs.hote.invoquer('maj_snapshot_wifi', { snapshotJson: texte });
    if (r.ok) this.dernierPublie = { texte, revision: r.revision };
  }

  /**
   * One pull cycle now (`tirerMutations`). When one is running, another follows it: what was just
   * decided (a revocation, a reactivation) must reach the server now, not at the next tick.
   */
  tirerMutations(): Promise<void> {
    return this.lancerApres(() => this.cycle());
  }

  private cycle(): Promise<void> {
    return this.suivrePublication(async () => {
      const p = this.exiger();
      await tirerEtAppliquer(this.adaptateurs.hote, p.magasin, {
        ...p.suites,
        etatServeur: (sessions, revision) => this.publier({ ...this.get(), serveur: { ...this.get().serveur, sessions, revision } }),
        invitationsRemplacees: (liste) => this.remplacerInvitations(lireInvitations(liste)),
        remplacementSignale: (message) => this.publier({ ...this.get(), avisRemplacement: message }),
      }, this.acquittement);
      // Pushed whether or not anything changed: the server never keeps an outdated view for long.
      await this.publierSnapshot();
    });
  }

  /** Runs a push; after a few failures in a row the owner is told, and told again when it works. */
  private async suivrePublication(travail: () => Promise<void>): Promise<void> {
    try {
      await travail();
    } catch (erreur) {
      this.echecsDeSuite++;
      if (this.echecsDeSuite >= ECHECS_AVANT_ALERTE) {
        const alerte = MESSAGES_PARTAGE.publicationBloquee(texteErreur(erreur));
        if (this.get().alertePublication !== alerte) this.publier({ ...this.get(), alertePublication: alerte });
      }
      throw erreur;
    }
    this.echecsDeSuite = 0;
    if (this.get().alertePublication !== null) this.publier({ ...this.get(), alertePublication: null });
  }

  /** `basculerPartage`: starts the server when it is off, stops it when it is on. */
  async basculerPartage(utilisateur: string): Promise<ResultatPartage> {
    const hote = this.adaptateurs.hote;
    if (!hote.disponible()) return { ok: false, message: MESSAGES_PARTAGE.navigateur };
    const p = this.exiger();
    let resultat: ResultatPartage;
    let journal: Parameters<AdaptateursProprietaire['journal']>;
    try {
      if (this.get().serveur.actif) {
        await hote.invoquer('arreter_serveur_wifi', {});
        this.definirServeur(etatServeurInitial());
        this.echecsDeSuite = 0;
        if (this.get().alertePublication !== null) this.publier({ ...this.get(), alertePublication: null });
        resultat = { ok: true, message: MESSAGES_PARTAGE.arrete };
        journal = [utilisateur, 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete'];
      } else {
        const snapshotJson = await p.snapshot(this.get().invitations);
        const serveur = await hote.invoquer('demarrer_serveur_wifi', { port: PORT_PARTAGE, snapshotJson });
        this.definirServeur(serveur);
        if (serveur.url_base) this.reconstruireInvitationAffichee(serveur.url_base);
        const actif = MESSAGES_PARTAGE.actif(serveur.url_base);
        resultat = { ok: true, message: serveur.avertissement ? `${actif} ${serveur.avertissement}` : actif };
        journal = [utilisateur, 'DEMARRAGE_WIFI_LOCAL', serveur.url_base, 'actif'];
      }
    } catch (err) {
      return { ok: false, message: MESSAGES_PARTAGE.echec(texteErreur(err)) };
    }
    // The server did start or stop: a journal that cannot be written is said as such, not as a
    // failure of the switch.
    try {
      await p.journal(...journal);
    } catch (err) {
      resultat = { ok: true, message: `${resultat.message} ${MESSAGES_PARTAGE.journalNonEcrit(texteErreur(err))}` };
    }
    return resultat;
  }

  /** `revoquerAppareil`: ends one team device's session at once. */
  async revoquerAppareil(session: SessionWifi, utilisateur: string): Promise<ResultatPartage> {
    const p = this.exiger();
    const appareil = `${session.identifiant} (${session.device_label})`;
    try {
      await this.adaptateurs.hote.invoquer('revoquer_session_wifi', { token: session.token });
    } catch (err) {
      return { ok: false, message: texteErreur(err) };
    }
    const serveur = this.get().serveur;
    this.publier({ ...this.get(), serveur: { ...serveur, sessions: serveur.sessions.filter((s) => s.token !== session.token) } });
    try {
      await p.journal(utilisateur, 'REVOCATION_APPAREIL_WIFI', appareil, session.token.slice(0, 10));
    } catch {
      /* the device is revoked all the same; the journal's failure is the journal screen's to show */
    }
    return { ok: true, message: MESSAGES_PARTAGE.revoque(session) };
  }

  remplacerInvitations(invitations: readonly Invitation[]): void {
    this.publier({ ...this.get(), invitations: [...invitations] });
  }

  afficherInvitation(invitation: Invitation | null): void {
    this.publier({ ...this.get(), invitationAffichee: invitation });
  }

  /** Sharing has started on `base`: the displayed invitation's link (and so its QR code) follows it. */
  reconstruireInvitationAffichee(base: string): void {
    const affichee = this.get().invitationAffichee;
    if (affichee) this.afficherInvitation(reconstruireLienInvitation(affichee, base));
  }

  /** The owner-side sharing control plugs its snapshot push and pull in here. */
  definirSynchronisation(synchronisation: SynchronisationEquipe | null): void {
    this.synchronisation = synchronisation;
  }

  /**
   * After a team change (a collaborator created or invited again: push; revoked or reactivated:
   * push and pull). Nothing happens while sharing is off; a failure is left to the next cycle.
   */
  async apresChangementEquipe(options: { tirer: boolean }): Promise<void> {
    const synchroniser = this.synchronisation;
    if (!synchroniser || !this.get().serveur.actif) return;
    try {
      await synchroniser(options);
    } catch {
      /* the next pull cycle pushes again */
    }
  }

  /** After a change made on this device (settings, records): one pull and push at once while sharing is on. */
  apresChangementLocal(): Promise<void> {
    return this.apresChangementEquipe({ tirer: true });
  }

  /**
   * Runs `cycle` every 2 seconds until `arreterTirage`. A cycle still running when the next is due
   * makes that one skip; a failing cycle is forgotten and the next one starts on time.
   */
  demarrerTirage(cycle: () => Promise<void>): void {
    this.arreterTirage();
    this.arreterMinuterie = this.adaptateurs.horloge.repeter(() => void this.lancer(cycle), PERIODE_TIRAGE_MS);
    this.publier({ ...this.get(), tirageActif: true });
  }

  arreterTirage(): void {
    this.arreterMinuterie?.();
    this.arreterMinuterie = null;
    if (this.get().tirageActif) this.publier({ ...this.get(), tirageActif: false });
  }

  /** One cycle now, unless one is running (the timer's ticks: the next tick comes soon enough). */
  async lancer(cycle: () => Promise<void>): Promise<void> {
    if (this.enCours) return;
    const courant = cycle().catch(() => {
      /* the next cycle tries again */
    });
    this.enCours = courant;
    try {
      await courant;
    } finally {
      this.enCours = null;
    }
  }

  /**
   * One cycle now (after a revocation, a settings save, a data change); when one is running, one
   * more right after it, shared by every request made in the meantime. Resolves once that cycle ran.
   */
  lancerApres(cycle: () => Promise<void>): Promise<void> {
    const courant = this.enCours;
    if (!courant) return this.lancer(cycle);
    this.suivant ??= courant.then(() => {
      this.suivant = null;
      return this.lancer(cycle);
    });
    return this.suivant;
  }
}
