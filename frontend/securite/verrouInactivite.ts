// Automatic end of a session: a delay without a pointer or key press, or a return after that delay
// in the background (15 minutes and a lock on the main device, 5 minutes and a logout on a team
// member's device). One watch serves both: `VeilleInactivite` decides on a clock and `ecouterPage`
// feeds a watch the page's presses and visibility (on the main device `SurveillanceInactivite`
// does both). It runs only while an account is signed in; the shell starts it after every unlock
// (the unlock itself counts as activity) and stops it on every lock.

import { horlogeReelle, type Horloge } from '../commun/horloge';
import { INTERVALLE_CONTROLE_MS, reglesVerrou, type ReglesInactivite } from './verrou';

/** The reason due at `maintenant`, or null. The 15 s check makes the lock fall within 15 s after the delay. */
export function motifInactivite(maintenant: number, derniereActivite: number, regles: ReglesInactivite): string | null {
  return maintenant - derniereActivite >= regles.delaiMs ? regles.motifInactivite : null;
}

export function motifRetourPremierPlan(maintenant: number, cacheeDepuis: number | null, regles: ReglesInactivite): string | null {
  return cacheeDepuis !== null && maintenant - cacheeDepuis >= regles.delaiMs ? regles.motifArrierePlan : null;
}

export interface OptionsVeille {
  /**
   * While the page is in the background the periodic check waits, and the return to the
   * foreground decides with its own message (a team device: a phone put away is told so when it
   * comes back, not that it sat idle).
   */
  attendreRetour?: boolean;
}

/**
 * The inactivity watch on a clock, without the page: told of the user's activity and of the
 * page's visibility, it calls `declencher` once with the reason and stops. Activity and
 * visibility are noted even while it is stopped; `demarrer` starts afresh.
 */
export class VeilleInactivite {
  private derniereActivite = 0;
  private cacheeDepuis: number | null = null;
  private arretControle: (() => void) | null = null;

  constructor(
    private readonly horloge: Horloge,
    private readonly regles: ReglesInactivite,
    private readonly declencher: (motif: string) => void,
    private readonly options: OptionsVeille = {},
  ) {}

  get active(): boolean {
    return this.arretControle !== null;
  }

  demarrer(): void {
    this.arreter();
    this.derniereActivite = this.horloge.maintenant();
    this.cacheeDepuis = null;
    this.arretControle = this.horloge.repeter(() => this.controler(), INTERVALLE_CONTROLE_MS);
  }

  arreter(): void {
    this.arretControle?.();
    this.arretControle = null;
  }

  activite(): void {
    this.derniereActivite = this.horloge.maintenant();
  }

  /** The periodic check; also callable at any time. */
  controler(): void {
    if (!this.active || (this.options.attendreRetour && this.cacheeDepuis !== null)) return;
    const motif = motifInactivite(this.horloge.maintenant(), this.derniereActivite, this.regles);
    if (motif) this.finir(motif);
  }

  /** The page went to the background (`cachee` true) or came back. */
  visibilite(cachee: boolean): void {
    const maintenant = this.horloge.maintenant();
    if (cachee) {
      this.cacheeDepuis = maintenant;
      return;
    }
    const motif = motifRetourPremierPlan(maintenant, this.cacheeDepuis, this.regles);
    this.cacheeDepuis = null;
    if (motif && this.active) this.finir(motif);
  }

  private finir(motif: string): void {
    this.arreter();
    this.declencher(motif);
  }
}

/** What the page tells a watch: a press (not a mere move of the pointer), and the page hidden or shown again. */
export interface EcouteActivite {
  activite(): void;
  visibilite(cachee: boolean): void;
}

/** Feeds `ecoute` the page's presses and visibility until the returned function is called. */
export function ecouterPage(fenetre: Window, ecoute: EcouteActivite): () => void {
  const activite = (): void => ecoute.activite();
  const visibilite = (): void => ecoute.visibilite(fenetre.document.visibilityState === 'hidden');
  fenetre.addEventListener('pointerdown', activite, true);
  fenetre.addEventListener('keydown', activite, true);
  fenetre.document.addEventListener('visibilitychange', visibilite);
  return () => {
    fenetre.removeEventListener('pointerdown', activite, true);
    fenetre.removeEventListener('keydown', activite, true);
    fenetre.document.removeEventListener('visibilitychange', visibilite);
  };
}

/** The main device's watch, fed by the page while it runs. */
export class SurveillanceInactivite {
  private readonly veille: VeilleInactivite;
  private arretEcoute: (() => void) | null = null;

  constructor(
    private readonly verrouiller: (motif: string) => void,
    private readonly fenetre: Window = window,
    maintenant: () => number = () => Date.now(),
    regles: ReglesInactivite = reglesVerrou(),
  ) {
    this.veille = new VeilleInactivite({ maintenant, repeter: horlogeReelle.repeter }, regles, (motif) => {
      this.arreter();
      this.verrouiller(motif);
    });
  }

  get active(): boolean {
    return this.veille.active;
  }

  demarrer(): void {
    this.arreter();
    this.arretEcoute = ecouterPage(this.fenetre, this.veille);
    this.veille.demarrer();
  }

  arreter(): void {
    this.veille.arreter();
    this.arretEcoute?.();
    this.arretEcoute = null;
  }
}
