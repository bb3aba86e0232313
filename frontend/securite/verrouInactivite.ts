// Automatic end of a session: a delay without a pointer or key press, or a return after that delay
// in the background (15 minutes and a lock on the main device, 5 minutes and a logout on a team
// member's device). Runs only while an account is signed in; the shell starts it after every
// unlock (the unlock itself counts as activity) and stops it on every lock.

import { INTERVALLE_CONTROLE_MS, reglesVerrou, type ReglesInactivite } from './verrou';

/** The reason due at `maintenant`, or null. The 15 s check makes the lock fall within 15 s after the delay. */
export function motifInactivite(maintenant: number, derniereActivite: number, regles: ReglesInactivite): string | null {
  return maintenant - derniereActivite >= regles.delaiMs ? regles.motifInactivite : null;
}

export function motifRetourPremierPlan(maintenant: number, cacheeDepuis: number | null, regles: ReglesInactivite): string | null {
  return cacheeDepuis !== null && maintenant - cacheeDepuis >= regles.delaiMs ? regles.motifArrierePlan : null;
}

export class SurveillanceInactivite {
  private derniereActivite = 0;
  private cacheeDepuis: number | null = null;
  private minuterie: ReturnType<typeof setInterval> | null = null;

  constructor(
    private readonly verrouiller: (motif: string) => void,
    private readonly fenetre: Window = window,
    private readonly maintenant: () => number = () => Date.now(),
    /** The delay and the texts of the watch: the main device's lock unless told otherwise. */
    private readonly regles: ReglesInactivite = reglesVerrou(),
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
    const motif = motifInactivite(this.maintenant(), this.derniereActivite, this.regles);
    if (motif) this.declencher(motif);
  };

  private readonly visibilite = (): void => {
    if (this.fenetre.document.visibilityState === 'hidden') {
      this.cacheeDepuis = this.maintenant();
      return;
    }
    const motif = motifRetourPremierPlan(this.maintenant(), this.cacheeDepuis, this.regles);
    this.cacheeDepuis = null;
    if (motif) this.declencher(motif);
  };

  private declencher(motif: string): void {
    this.arreter();
    this.verrouiller(motif);
  }
}
