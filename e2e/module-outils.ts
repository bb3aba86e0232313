// Helpers of the module screen's browser suites: a started owner session with the examples, and
// raw reads of the local database to check what a screen action wrote.
import { expect, type Page } from '@playwright/test';
import { initialiser } from './shell-outils';

export const BASE_DONNEES = 'zerpal_com_zerpal_lumivane';

/** First start as the owner, with the 15 examples loaded. */
export async function initialiserAvecExemples(page: Page): Promise<void> {
  await initialiser(page);
  await page.getByTestId('charger-exemples-accueil').click();
  await expect(page.getByTestId('kpi-total-fiches')).toHaveText('15');
}

/** The same, then the module opened from the side bar. */
export async function demarrerAvecExemples(page: Page, moduleId = 'module1'): Promise<void> {
  await initialiserAvecExemples(page);
  await ouvrirModule(page, moduleId);
}

/** Opens a module from the side bar (tablets and desktops). */
export async function ouvrirModule(page: Page, moduleId: string): Promise<void> {
  await page.getByTestId(`nav-${moduleId}`).click();
  await expect(page.getByTestId(`module-${moduleId}`)).toBeVisible();
  await expect(page.getByTestId(`liste-${moduleId}`).or(page.getByText('Aucun élément enregistré'))).toBeVisible();
}

/** Every entry of a table of the local database. */
export async function lireTable<T = Record<string, unknown>>(page: Page, table: string): Promise<T[]> {
  return page.evaluate(
    ({ base, table }) =>
      new Promise<T[]>((resolve, reject) => {
        const ouverture = indexedDB.open(base);
        ouverture.onerror = () => reject(ouverture.error);
        ouverture.onsuccess = () => {
          const requete = ouverture.result.transaction(table, 'readonly').objectStore(table).getAll();
          requete.onsuccess = () => {
            ouverture.result.close();
            resolve(requete.result as T[]);
          };
          requete.onerror = () => reject(requete.error);
        };
      }),
    { base: BASE_DONNEES, table },
  );
}

/** The stored tombstone list. */
export async function lireTombstones(page: Page): Promise<{ table: string; id: string; deleted_by: string }[]> {
  const meta = await lireTable<{ cle: string; valeur: unknown }>(page, 'meta');
  const entree = meta.find((m) => m.cle === 'tombstones_sync');
  return Array.isArray(entree?.valeur) ? (entree.valeur as { table: string; id: string; deleted_by: string }[]) : [];
}

/** The element count line under the module's name. */
export function compte(page: Page) {
  return page.locator('.zerpal-entete-module .zerpal-sous-titre');
}
