// The per-tab session marker: the id of the unlocked account. It survives a reload of the tab and
// dies with it; every lock removes it. Storage failures (private modes, full quota) count as "no marker".

import { stockageSession, type Stockage } from '../commun/stockageLocal';

export const CLE_SESSION = 'zerpal-session-uid';

export function lireMarqueurSession(stockage: Stockage = stockageSession()): string | null {
  return stockage.getItem(CLE_SESSION);
}

export function ecrireMarqueurSession(idCompte: string, stockage: Stockage = stockageSession()): void {
  stockage.setItem(CLE_SESSION, idCompte);
}

export function effacerMarqueurSession(stockage: Stockage = stockageSession()): void {
  stockage.removeItem(CLE_SESSION);
}
