// Under automation only (a test driver controls the page: the desktop program started with
// `--automation`, or a benchmark's browser), the store's own operations are reachable from the
// driver's scripts. Durability and volume tests then save through the very path the screens
// use, journal entry included, instead of writing tables behind the store's back.

import { obtenirBase } from './base';
import { compterFichesParTable, enregistrerFiche, listerFiches } from './fiches';
import { lireJournal, verifierJournal } from './journal';

export interface MagasinAutomatisation {
  enregistrerFiche: typeof enregistrerFiche;
  listerFiches: typeof listerFiches;
  compterFichesParTable: typeof compterFichesParTable;
  lireJournal: typeof lireJournal;
  verifierJournal: typeof verifierJournal;
}

declare global {
  interface Window {
    __ZERPAL_MAGASIN__?: MagasinAutomatisation;
  }
}

/** True when a driver controls the page (WebDriver sets `navigator.webdriver`). */
export function pageAutomatisee(): boolean {
  return typeof navigator !== 'undefined' && navigator.webdriver === true;
}

/** Drivers wait for the store to appear: it appears once the database is open. */
export async function exposerMagasin(): Promise<void> {
  if (!pageAutomatisee() || typeof window === 'undefined') return;
  await obtenirBase();
  window.__ZERPAL_MAGASIN__ = { enregistrerFiche, listerFiches, compterFichesParTable, lireJournal, verifierJournal };
}
