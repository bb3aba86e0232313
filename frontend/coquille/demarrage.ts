// The start sequence: what the front end reads before it shows anything but the loading text,
// and what it decides from it (assistant, PIN screen or home screen).

import type { EtatServeurWifi } from '../hote';
import { lireMarqueurSession } from '../securite/marqueurSession';
import { choisirCompteDemarrage, type ChoixDemarrage } from '../securite/verrou';
import type { CompteLocal } from '../services/session';
import { compterFichesParModule, lireDebut } from './donnees';
import { structureParDefaut, type Structure } from '../documents/structure';

export interface ResultatDemarrage {
  secondaire: boolean;
  comptes: CompteLocal[];
  choix: ChoixDemarrage<CompteLocal>;
  structure: Structure;
  invitations: unknown[];
  /** The LAN server's state as the desktop host reports it (null outside the host or on failure). */
  etatPartage: EtatServeurWifi | null;
  /** The record counts, when the start opens on the home screen; null otherwise (counted later). */
  comptesFiches: Record<string, number> | null;
}

export interface DependancesDemarrage {
  /** Whether this front end was served to a team member's device by the LAN server. */
  detecterSecondaire: () => Promise<boolean>;
  /** The accounts, the settings and the invitations, read together. */
  lireDebut: () => Promise<{ comptes: CompteLocal[]; structure: Structure; invitations: unknown[] }>;
  lireMarqueur: () => string | null;
  lireEtatPartage: () => Promise<EtatServeurWifi | null>;
  compterFiches: () => Promise<Record<string, number>>;
}

/** Everything but the sharing state, which the sharing service asks the host for. */
export const dependancesParDefaut: Omit<DependancesDemarrage, 'lireEtatPartage'> = {
  // The secondary-device client plugs its detection in here; until then every front end is a main device.
  detecterSecondaire: async () => false,
  lireDebut,
  lireMarqueur: lireMarqueurSession,
  compterFiches: compterFichesParModule,
};

export async function demarrer(d: DependancesDemarrage): Promise<ResultatDemarrage> {
  if (await d.detecterSecondaire()) {
    return {
      secondaire: true, comptes: [], choix: { compte: null, verrouille: false, motif: '' },
      structure: structureParDefaut(), invitations: [], etatPartage: null, comptesFiches: {},
    };
  }
  // The host answers about sharing while the database answers about the rest.
  const etatPartageDemande = d.lireEtatPartage();
  etatPartageDemande.catch(() => undefined);  // awaited below; a failure is reported from there
  const { comptes, structure, invitations } = await d.lireDebut();
  const choix = choisirCompteDemarrage(comptes, d.lireMarqueur());
  // Only the home screen shows the counts. A start on the assistant or the PIN screen leaves them
  // (and the reading of the module tables they start) until that screen is drawn.
  const surAccueil = choix.compte !== null && !choix.verrouille;
  const comptesFiches = surAccueil ? await d.compterFiches() : null;
  const etatPartage = await etatPartageDemande;
  return { secondaire: false, comptes, choix, structure, invitations, etatPartage, comptesFiches };
}
