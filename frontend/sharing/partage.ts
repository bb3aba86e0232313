// Owner-side sharing: the LAN server's state as the desktop host reports it, the invitation list
// held in memory, and the timer of the pull cycle while sharing is on. The cycle itself (pull,
// apply, push) is handed in by its caller; this service only guarantees its rhythm: every
// 2 seconds, never two at once.

import { etatServeurInitial, type AdaptateurHote, type EtatServeurWifi } from '../host';
import { reconstruireLienInvitation } from '../security/equipe';
import type { Invitation } from '../security/invitation';
import type { Horloge } from '../shell/services/horloge';
import { Service } from '../shell/services/service';

export const PERIODE_TIRAGE_MS = 2_000;
export const PORT_PARTAGE = 47820;

export interface EtatPartage {
  serveur: EtatServeurWifi;
  invitations: readonly Invitation[];
  /** Whether the pull timer runs. */
  tirageActif: boolean;
  /** The last invitation made during the life of the page, as the team screen shows it. */
  invitationAffichee: Invitation | null;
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

export class ServicePartage extends Service<EtatPartage> {
  private arreterMinuterie: (() => void) | null = null;
  private cycleEnCours = false;
  private synchronisation: SynchronisationEquipe | null = null;

  constructor(private readonly adaptateurs: AdaptateursPartage) {
    super({ serveur: etatServeurInitial(), invitations: [], tirageActif: false, invitationAffichee: null });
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

  /** One cycle now (after a revocation, a settings save, a data change), unless one is running. */
  async lancer(cycle: () => Promise<void>): Promise<void> {
    if (this.cycleEnCours) return;
    this.cycleEnCours = true;
    try {
      await cycle();
    } catch {
      /* the next cycle tries again */
    } finally {
      this.cycleEnCours = false;
    }
  }
}
