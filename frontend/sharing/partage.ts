// Owner-side sharing: the LAN server's state as the desktop host reports it, the invitation list
// held in memory, and the timer of the pull cycle while sharing is on. The cycle itself (pull,
// apply, push) is handed in by its caller; this service only guarantees its rhythm: every
// 2 seconds, never two at once.

import { etatServeurInitial, type AdaptateurHote, type EtatServeurWifi } from '../host';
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
}

export interface AdaptateursPartage {
  hote: AdaptateurHote;
  horloge: Horloge;
}

export class ServicePartage extends Service<EtatPartage> {
  private arreterMinuterie: (() => void) | null = null;
  private cycleEnCours = false;

  constructor(private readonly adaptateurs: AdaptateursPartage) {
    super({ serveur: etatServeurInitial(), invitations: [], tirageActif: false });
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
