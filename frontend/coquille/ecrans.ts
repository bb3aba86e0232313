// The screens placed in the shell's main area, by screen name. A screen exists in the menus only
// once it is registered here (see ecransEnregistres.ts); the home screen is the shell's own.

import type { ComponentType } from 'preact';
import type { NomEcran } from '../services/navigation';

const registre = new Map<NomEcran, ComponentType>();

export function enregistrerEcran(nom: Exclude<NomEcran, 'accueil'>, composant: ComponentType): void {
  registre.set(nom, composant);
}

export function composantEcran(nom: NomEcran): ComponentType | undefined {
  return registre.get(nom);
}

export function ecranDisponible(nom: NomEcran): boolean {
  return nom === 'accueil' || nom === 'module' || registre.has(nom);
}

// A team member's device shows the join-and-login screen instead of the assistant or the PIN screen.
let connexionSecondaire: ComponentType | undefined;

export function enregistrerEcranConnexionSecondaire(composant: ComponentType): void {
  connexionSecondaire = composant;
}

export function ecranConnexionSecondaire(): ComponentType | undefined {
  return connexionSecondaire;
}
