// What the shell offers to the screens placed in its main area (settings, journal, and the module,
// team, training and help screens of later work). Screens read it with `useCoquille()`.

import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import type { Droits } from '../security/droits';
import type { CompteVerrouillable } from '../security/verrou';
import type { PreferencesAffichage } from './affichage';
import type { Disposition } from './disposition';
import type { NiveauRetour, NomEcran, VueModule } from './navigation';
import type { Structure } from './structure';
import type { Theme } from './theme';

/** An account record as the shell holds it (the lock's fields plus whatever else is stored). */
export type CompteLocal = CompteVerrouillable & Record<string, unknown>;


export interface Coquille {
  compte: CompteLocal | null;
  droits: Droits;
  secondaire: boolean;
  /** The user written into journal entries: the current login, or "proprietaire" with none. */
  utilisateur: string;

  structure: Structure;
  /** Saves the settings record (journal entry included) and reports the outcome as a French message. */
  enregistrerStructure: (structure: Structure, message?: string) => Promise<{ ok: boolean; message: string }>;

  disposition: Disposition;
  telephone: boolean;
  theme: Theme;
  basculerTheme: () => void;
  affichage: PreferencesAffichage;
  changerAffichage: (prefs: PreferencesAffichage) => void;

  ecran: NomEcran;
  moduleCourant: string;
  /** Raised at every arrival on a screen. */
  visite: number;
  ouvrirModule: (moduleId: string, options?: { formation?: boolean }) => void;
  ouvrirEcran: (ecran: Exclude<NomEcran, 'module'>, options?: { reinitialiser?: boolean }) => void;

  modeFormation: boolean;
  definirModeFormation: (actif: boolean) => void;

  /** The invitation list as loaded at start-up (newest first); the team screen replaces it. */
  invitations: unknown[];
  remplacerInvitations: (liste: unknown[]) => void;
  /** The LAN server's state as last reported by the desktop host (null when unknown). */
  etatPartage: unknown;
  definirEtatPartage: (etat: unknown) => void;

  /** Record counts per module id (training records left out). */
  comptesFiches: Record<string, number>;
  /** The module screen reports changes of its data, its view and its unsaved form. */
  signalerDonneesModifiees: () => void;
  signalerVueModule: (vue: VueModule) => void;
  signalerFormulaireModifie: (modifie: boolean) => void;
  /** Registers a layer that may consume back requests; returns the function that removes it. */
  intercepterRetour: (niveau: NiveauRetour, gestionnaire: () => boolean) => () => void;
}

export const ContexteCoquille = createContext<Coquille | null>(null);

export function useCoquille(): Coquille {
  const coquille = useContext(ContexteCoquille);
  if (!coquille) throw new Error('Écran placé hors de la coquille de l’application');
  return coquille;
}
