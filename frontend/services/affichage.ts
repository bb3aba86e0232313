// Form display preferences: the height of input fields and the gap between a label and its field,
// remembered separately for the desktop and the phone layouts, per device and per account. Only a
// change made by the user is stored; reading and clamping at sign-in or on a change of layout is not.

import { lireJson, type Stockage } from '../commun/stockageLocal';

export interface PreferencesAffichage {
  hauteurChampPx: number;
  espacementLibellePx: number;
  personnaliseParUtilisateur: boolean;
}

export const HAUTEUR_MIN = 40;
export const HAUTEUR_MAX = 56;
export const ECART_MIN = 2;
export const ECART_MAX = 16;
export const VERSION_SCHEMA_AFFICHAGE = 2;

const CLE_BUREAU = 'zerpal-form-affichage';
const CLE_TELEPHONE = 'zerpal-form-affichage-android';

export function cleAffichage(telephone: boolean, idCompte?: string | null): string {
  const base = telephone ? CLE_TELEPHONE : CLE_BUREAU;
  return idCompte ? `${base}-${idCompte}` : base;
}

export function defautsAffichage(telephone: boolean): PreferencesAffichage {
  return telephone
    ? { hauteurChampPx: 40, espacementLibellePx: 2, personnaliseParUtilisateur: false }
    : { hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: false };
}

function nombre(valeur: unknown): number | null {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : null;
  if (typeof valeur === 'string' && valeur.trim() !== '') {
    const n = Number(valeur);
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

/** A value out of range goes to the nearest bound; a value that is no number takes the default. */
export function borner(valeur: unknown, min: number, max: number, defaut: number): number {
  const n = nombre(valeur);
  if (n === null) return defaut;
  return Math.min(max, Math.max(min, n));
}

export function normaliserAffichage(brut: unknown, telephone: boolean): PreferencesAffichage {
  const defauts = defautsAffichage(telephone);
  const objet = brut && typeof brut === 'object' ? (brut as Record<string, unknown>) : {};
  return {
    hauteurChampPx: borner(objet.hauteurChampPx, HAUTEUR_MIN, HAUTEUR_MAX, defauts.hauteurChampPx),
    espacementLibellePx: borner(objet.espacementLibellePx, ECART_MIN, ECART_MAX, defauts.espacementLibellePx),
    personnaliseParUtilisateur: objet.personnaliseParUtilisateur === true,
  };
}

export function ecrireAffichage(
  stockage: Stockage | null,
  prefs: PreferencesAffichage,
  telephone: boolean,
  idCompte?: string | null,
): void {
  const valeur = JSON.stringify({
    hauteurChampPx: prefs.hauteurChampPx,
    espacementLibellePx: prefs.espacementLibellePx,
    personnaliseParUtilisateur: prefs.personnaliseParUtilisateur,
    versionSchema: VERSION_SCHEMA_AFFICHAGE,
  });
  try {
    stockage?.setItem(cleAffichage(telephone, null), valeur);
    if (idCompte) stockage?.setItem(cleAffichage(telephone, idCompte), valeur);
  } catch {
    /* preferences still apply for this page */
  }
}

/**
 * The account's value when it has one, else the device's, else the layout's defaults. Phones once
 * inherited the desktop pair 44/8; an untouched pair like that is moved to the phone's own 40/2.
 */
export function lireAffichage(stockage: Stockage | null, telephone: boolean, idCompte?: string | null): PreferencesAffichage {
  try {
    if (!stockage) return defautsAffichage(telephone);
    let brut = idCompte ? lireJson(stockage, cleAffichage(telephone, idCompte)) : undefined;
    if (brut === undefined) brut = lireJson(stockage, cleAffichage(telephone, null));
    if (brut === undefined) return defautsAffichage(telephone);
    const prefs = normaliserAffichage(brut, telephone);
    if (telephone && prefs.hauteurChampPx === 44 && prefs.espacementLibellePx === 8 && !prefs.personnaliseParUtilisateur) {
      const migre = defautsAffichage(true);
      ecrireAffichage(stockage, migre, true, idCompte);
      return migre;
    }
    return prefs;
  } catch {
    return defautsAffichage(telephone);
  }
}

/** Sets the two style variables (after clamping) without remembering them. */
export function poserAffichage(
  prefs: PreferencesAffichage,
  telephone: boolean,
  racine: HTMLElement = document.documentElement,
): PreferencesAffichage {
  const bornees = normaliserAffichage(prefs, telephone);
  racine.style.setProperty('--zerpal-field-height', `${bornees.hauteurChampPx}px`);
  racine.style.setProperty('--zerpal-label-gap', `${bornees.espacementLibellePx}px`);
  return bornees;
}

/** A change made by the user: set, and remembered for the device and the account. */
export function appliquerAffichage(
  prefs: PreferencesAffichage,
  stockage: Stockage | null,
  telephone: boolean,
  idCompte?: string | null,
  racine: HTMLElement = document.documentElement,
): PreferencesAffichage {
  const bornees = poserAffichage(prefs, telephone, racine);
  ecrireAffichage(stockage, bornees, telephone, idCompte);
  return bornees;
}
