// The start sequence: what the front end reads before it shows anything but the loading text,
// and what it decides from it (assistant, PIN screen or home screen).

import type { EtatServeurWifi } from '../host';
import { lireMarqueurSession } from '../security/session';
import { choisirCompteDemarrage, type ChoixDemarrage } from '../security/verrou';
import type { CompteLocal } from './contexte';
import { compterFichesParModule, lireComptes, lireInvitations, lireStructure, ouvrirBase } from './donnees';
import { structureParDefaut, type Structure } from './structure';

export interface ResultatDemarrage {
  secondaire: boolean;
  comptes: CompteLocal[];
  choix: ChoixDemarrage<CompteLocal>;
  structure: Structure;
  invitations: unknown[];
  /** The LAN server's state as the desktop host reports it (null outside the host or on failure). */
  etatPartage: EtatServeurWifi | null;
  comptesFiches: Record<string, number>;
}

export interface DependancesDemarrage {
  /** Whether this front end was served to a team member's device by the LAN server. */
  detecterSecondaire: () => Promise<boolean>;
  ouvrirBase: () => Promise<unknown>;
  lireComptes: () => Promise<CompteLocal[]>;
  lireMarqueur: () => string | null;
  lireStructure: () => Promise<Structure>;
  lireInvitations: () => Promise<unknown[]>;
  lireEtatPartage: () => Promise<EtatServeurWifi | null>;
  compterFiches: () => Promise<Record<string, number>>;
}

/** Everything but the sharing state, which the sharing service asks the host for. */
export const dependancesParDefaut: Omit<DependancesDemarrage, 'lireEtatPartage'> = {
  // The secondary-device client plugs its detection in here; until then every front end is a main device.
  detecterSecondaire: async () => false,
  ouvrirBase,
  lireComptes,
  lireMarqueur: lireMarqueurSession,
  lireStructure,
  lireInvitations: () => lireInvitations(),
  compterFiches: compterFichesParModule,
};

export async function demarrer(d: DependancesDemarrage): Promise<ResultatDemarrage> {
  if (await d.detecterSecondaire()) {
    return {
      secondaire: true, comptes: [], choix: { compte: null, verrouille: false, motif: '' },
      structure: structureParDefaut(), invitations: [], etatPartage: null, comptesFiches: {},
    };
  }
  await d.ouvrirBase();
  const comptes = await d.lireComptes();
  const choix = choisirCompteDemarrage(comptes, d.lireMarqueur());
  const structure = await d.lireStructure();
  const invitations = await d.lireInvitations();
  const etatPartage = await d.lireEtatPartage();
  const comptesFiches = await d.compterFiches();
  return { secondaire: false, comptes, choix, structure, invitations, etatPartage, comptesFiches };
}
