// What the shell offers to the screens placed in its main area, in a few narrow contexts: the
// session (account and rights), the display (layout, theme, form preferences), the navigation,
// the data (settings, counts, training mode) and the services themselves (sharing, team device,
// pending conflicts). The shell provides them; each screen reads only the ones it uses.

import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import type { Droits } from '../securite/droits';
import type { PreferencesAffichage } from './affichage';
import type { Disposition } from './disposition';
import type { NiveauRetour, NomEcran, VueModule } from './navigation';
import type { ServicesCoquille } from './index';
import type { ChangementStructure } from './etatDonnees';
import type { CompteLocal } from './session';
import type { Structure } from '../documents/structure';
import type { Theme } from './theme';

export interface SessionCoquille {
  /** The account working in the application; none while locked. */
  compte: CompteLocal | null;
  droits: Droits;
  secondaire: boolean;
  /** The user written into journal entries: the current login, or "proprietaire" with none. */
  utilisateur: string;
}

export interface AffichageCoquille {
  disposition: Disposition;
  telephone: boolean;
  theme: Theme;
  basculerTheme: () => void;
  affichage: PreferencesAffichage;
  /** A change made by the user: applied and remembered for the device and the account. */
  changerAffichage: (prefs: PreferencesAffichage) => void;
}

export interface NavigationCoquille {
  ecran: NomEcran;
  moduleCourant: string;
  /** Raised at every arrival on a screen. */
  visite: number;
  ouvrirModule: (moduleId: string, options?: { formation?: boolean }) => void;
  ouvrirEcran: (ecran: Exclude<NomEcran, 'module'>, options?: { reinitialiser?: boolean }) => void;
  /** The module screen reports its view and its unsaved form. */
  signalerVueModule: (vue: VueModule) => void;
  signalerFormulaireModifie: (modifie: boolean) => void;
  /** Registers a layer that may consume back requests; returns the function that removes it. */
  intercepterRetour: (niveau: NiveauRetour, gestionnaire: () => boolean) => () => void;
}

export interface DonneesCoquille {
  structure: Structure;
  /**
   * Saves the settings record (journal entry included) and reports the outcome as a French
   * message. A function is applied to the settings as they are when the save runs.
   */
  enregistrerStructure: (changement: ChangementStructure, message?: string) => Promise<{ ok: boolean; message: string }>;
  /** Record counts per module id (training records left out). */
  comptesFiches: Readonly<Record<string, number>>;
  /** The module screen reports changes of its data. */
  signalerDonneesModifiees: () => void;
  modeFormation: boolean;
  definirModeFormation: (actif: boolean) => void;
}

export const ContexteSession = createContext<SessionCoquille | null>(null);
export const ContexteAffichage = createContext<AffichageCoquille | null>(null);
export const ContexteNavigation = createContext<NavigationCoquille | null>(null);
export const ContexteDonnees = createContext<DonneesCoquille | null>(null);
export const ContexteServices = createContext<ServicesCoquille | null>(null);

function lire<T>(valeur: T | null): T {
  if (!valeur) throw new Error('Écran placé hors de la coquille de l’application');
  return valeur;
}

export const useSession = (): SessionCoquille => lire(useContext(ContexteSession));
export const useAffichage = (): AffichageCoquille => lire(useContext(ContexteAffichage));
export const useNavigation = (): NavigationCoquille => lire(useContext(ContexteNavigation));
export const useDonnees = (): DonneesCoquille => lire(useContext(ContexteDonnees));
export const useServices = (): ServicesCoquille => lire(useContext(ContexteServices));
