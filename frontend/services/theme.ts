// Light and dark themes, remembered per device and per account. A storage failure never breaks the
// page: reading falls back to the light theme, writing is skipped. Only a choice of the user is
// stored: showing an account's theme at sign-in writes nothing, so an account that never chose
// keeps following the device's last choice.

import type { Stockage } from '../commun/stockageLocal';

export type Theme = 'clair' | 'sombre';

export const CLE_THEME = 'zerpal-theme';
export const cleThemeCompte = (idCompte: string): string => `${CLE_THEME}-${idCompte}`;

/** The account's own choice when it made one, otherwise the device's last choice, otherwise light. */
export function lireTheme(stockage: Stockage | null, idCompte?: string | null): Theme {
  try {
    if (!stockage) return 'clair';
    if (idCompte) {
      const propre = stockage.getItem(cleThemeCompte(idCompte));
      if (propre === 'clair' || propre === 'sombre') return propre;
    }
    return stockage.getItem(CLE_THEME) === 'sombre' ? 'sombre' : 'clair';
  } catch {
    return 'clair';
  }
}

/** Shows a theme without remembering it (start-up, sign-in, change of account). */
export function poserTheme(theme: Theme, racine: HTMLElement = document.documentElement): void {
  racine.setAttribute('data-theme', theme);
}

/** A theme the user chose: shown, and remembered for the device and the signed-in account. */
export function appliquerTheme(
  theme: Theme,
  stockage: Stockage | null,
  idCompte?: string | null,
  racine: HTMLElement = document.documentElement,
): void {
  poserTheme(theme, racine);
  try {
    stockage?.setItem(CLE_THEME, theme);
    if (idCompte) stockage?.setItem(cleThemeCompte(idCompte), theme);
  } catch {
    /* the theme still applies for this page */
  }
}

export const themeInverse = (theme: Theme): Theme => (theme === 'sombre' ? 'clair' : 'sombre');
