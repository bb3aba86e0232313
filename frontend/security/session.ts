// The per-tab session marker: the id of the unlocked account. It survives a reload of the tab and
// dies with it; every lock removes it. Storage failures (private modes, full quota) count as "no marker".

export const CLE_SESSION = 'zerpal-session-uid';

function stockageSession(): Storage | null {
  try {
    return typeof sessionStorage === 'undefined' ? null : sessionStorage;
  } catch {
    return null;
  }
}

export function lireMarqueurSession(): string | null {
  try {
    return stockageSession()?.getItem(CLE_SESSION) ?? null;
  } catch {
    return null;
  }
}

export function ecrireMarqueurSession(idCompte: string): void {
  try {
    stockageSession()?.setItem(CLE_SESSION, idCompte);
  } catch {
    /* the tab simply will not survive a reload unlocked */
  }
}

export function effacerMarqueurSession(): void {
  try {
    stockageSession()?.removeItem(CLE_SESSION);
  } catch {
    /* nothing to remove */
  }
}
