// Light and dark themes, remembered per device and per account. A storage failure never breaks the
// page: reading falls back to the light theme, writing is skipped.

export type Theme = 'clair' | 'sombre';

export const CLE_THEME = 'zerpal-theme';
export const cleThemeCompte = (idCompte: string): string => `${CLE_THEME}-${idCompte}`;

export function stockageLocal(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

/** The account's own choice when it made one, otherwise the device's last choice, otherwise light. */
export function lireTheme(stockage: Storage | null, idCompte?: string | null): Theme {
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

export function appliquerTheme(
  theme: Theme,
  stockage: Storage | null,
  idCompte?: string | null,
  racine: HTMLElement = document.documentElement,
): void {
  racine.setAttribute('data-theme', theme);
  try {
    stockage?.setItem(CLE_THEME, theme);
    if (idCompte) stockage?.setItem(cleThemeCompte(idCompte), theme);
  } catch {
    /* the theme still applies for this page */
  }
}

export const themeInverse = (theme: Theme): Theme => (theme === 'sombre' ? 'clair' : 'sombre');
