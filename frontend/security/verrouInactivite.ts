// Automatic lock of the main device: 15 minutes without a pointer or key press, or a return after
// 15 minutes in the background. Runs only while an account is unlocked; the shell starts it after
// every unlock (the unlock itself counts as activity) and stops it on every lock.

import { DELAI_INACTIVITE_MS, INTERVALLE_CONTROLE_MS, MOTIF_ARRIERE_PLAN, MOTIF_INACTIVITE } from './verrou';

/** The lock reason due at `maintenant`, or null. The 15 s check makes the lock fall within 15 s after the delay. */
export function motifInactivite(maintenant: number, derniereActivite: number, delaiMs = DELAI_INACTIVITE_MS): string | null {
  return maintenant - derniereActivite >= delaiMs ? MOTIF_INACTIVITE : null;
}

export function motifRetourPremierPlan(maintenant: number, cacheeDepuis: number | null): string | null {
  return cacheeDepuis !== null && maintenant - cacheeDepuis >= DELAI_INACTIVITE_MS ? MOTIF_ARRIERE_PLAN : null;
}

export class SurveillanceInactivite {
  private derniereActivite = 0;
  private cacheeDepuis: number | null = null;
  private minuterie: ReturnType<typeof setInterval> | null = null;

  constructor(
    private readonly verrouiller: (motif: string) => void,
    private readonly fenetre: Window = window,
    private readonly maintenant: () => number = () => Date.now(),
    /** A team member's device ends its session after 5 minutes instead. */
    private readonly delaiMs: number = DELAI_INACTIVITE_MS,
  ) {}

  get active(): boolean {
    return this.minuterie !== null;
  }

  demarrer(): void {
    this.arreter();
    this.derniereActivite = this.maintenant();
    this.cacheeDepuis = null;
    this.fenetre.addEventListener('pointerdown', this.activite, true);
    this.fenetre.addEventListener('keydown', this.activite, true);
    this.fenetre.document.addEventListener('visibilitychange', this.visibilite);
    this.minuterie = setInterval(this.controler, INTERVALLE_CONTROLE_MS);
  }

  arreter(): void {
    if (this.minuterie !== null) clearInterval(this.minuterie);
    this.minuterie = null;
    this.fenetre.removeEventListener('pointerdown', this.activite, true);
    this.fenetre.removeEventListener('keydown', this.activite, true);
    this.fenetre.document.removeEventListener('visibilitychange', this.visibilite);
  }

  private readonly activite = (): void => {
    this.derniereActivite = this.maintenant();
  };

  private readonly controler = (): void => {
    const motif = motifInactivite(this.maintenant(), this.derniereActivite, this.delaiMs);
    if (motif) this.declencher(motif);
  };

  private readonly visibilite = (): void => {
    if (this.fenetre.document.visibilityState === 'hidden') {
      this.cacheeDepuis = this.maintenant();
      return;
    }
    const motif = motifRetourPremierPlan(this.maintenant(), this.cacheeDepuis);
    this.cacheeDepuis = null;
    if (motif) this.declencher(motif);
  };

  private declencher(motif: string): void {
    this.arreter();
    this.verrouiller(motif);
  }
}
