// The signed-in account and the lock of the main device: which screen of the start the user sees
// (assistant, PIN screen, application, a team device's login), the accounts the PIN screen offers,
// and the rights that follow from the current account's role.

import { AUCUN_DROIT, droitsDuRole, type Droits } from '../securite/droits';
import { UTILISATEUR_PROPRIETAIRE } from '../stockage/journal';
import { ecrireMarqueurSession, effacerMarqueurSession } from '../securite/marqueurSession';
import type { ChoixDemarrage, CompteVerrouillable } from '../securite/verrou';
import type { Stockage } from '../commun/stockageLocal';
import { Service } from '../commun/service';

/** An account record as the session holds it (the lock's fields plus whatever else is stored). */
export type CompteLocal = CompteVerrouillable & Record<string, unknown>;

export type PhaseSession = 'assistant' | 'verrouille' | 'ouvert' | 'secondaire';

export interface EtatSession {
  phase: PhaseSession;
  secondaire: boolean;
  /** Every account record, as the PIN screen offers them. */
  comptes: readonly CompteLocal[];
  /** The current account; while locked, the one the PIN screen starts from. */
  compte: CompteLocal | null;
  /** The lock reason shown by the PIN screen. */
  motif: string;
}

export interface AdaptateursSession {
  /** The per-tab storage holding the session marker. */
  stockageSession: Stockage;
  lireComptes: () => Promise<CompteLocal[]>;
}

/** The account working in the application: none while locked or before the assistant ends. */
export const compteConnecte = (e: EtatSession): CompteLocal | null => (e.phase === 'ouvert' ? e.compte : null);
export const droitsSession = (e: EtatSession): Droits => {
  const c = compteConnecte(e);
  return c ? droitsDuRole(c.role) : AUCUN_DROIT;
};
/** The user written into journal entries. */
export const utilisateurSession = (e: EtatSession): string => {
  const c = compteConnecte(e);
  return c ? String(c.identifiant) : UTILISATEUR_PROPRIETAIRE;
};

export class ServiceSession extends Service<EtatSession> {
  constructor(private readonly adaptateurs: AdaptateursSession) {
    super({ phase: 'assistant', secondaire: false, comptes: [], compte: null, motif: '' });
  }

  /** The outcome of the start sequence. */
  demarrer(secondaire: boolean, comptes: readonly CompteLocal[], choix: ChoixDemarrage<CompteLocal>): void {
    const phase: PhaseSession = secondaire
      ? choix.compte ? 'ouvert' : 'secondaire'
      : comptes.length === 0 ? 'assistant' : choix.verrouille ? 'verrouille' : 'ouvert';
    this.publier({ phase, secondaire, comptes: [...comptes], compte: choix.compte, motif: choix.motif });
  }

  /** A correct PIN, or the owner just created: the account works from now on, in this tab. */
  ouvrir(compte: CompteLocal, comptes: readonly CompteLocal[] = this.get().comptes): void {
    ecrireMarqueurSession(compte.id, this.adaptateurs.stockageSession);
    this.publier({ ...this.get(), phase: 'ouvert', compte, comptes: [...comptes], motif: '' });
  }

  /** Locks with a reason. The PIN screen then offers the accounts as stored now (one may have been revoked). */
  async verrouiller(motif: string): Promise<void> {
    effacerMarqueurSession(this.adaptateurs.stockageSession);
    this.publier({ ...this.get(), phase: 'verrouille', motif });
    try {
      const comptes = await this.adaptateurs.lireComptes();
      this.publier({ ...this.get(), comptes });
    } catch {
      /* the PIN screen keeps the accounts it had */
    }
  }

  remplacerComptes(comptes: readonly CompteLocal[]): void {
    this.publier({ ...this.get(), comptes: [...comptes] });
  }
}
