// Helpers of the shell's browser suites: first start, accounts written straight into the local
// database (the team screen is not needed to get a collaborator), unlocking.
import { expect, type Page } from '@playwright/test';

export const PIN_PROPRIETAIRE = '123456';

export async function initialiser(page: Page, identifiant = 'proprietaire', nomStructure = ''): Promise<void> {
  await page.goto('/');
  await expect(page.getByText("Initialisation de l'appareil maître")).toBeVisible();
  await page.getByLabel('Identifiant du Propriétaire *').fill(identifiant);
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill(PIN_PROPRIETAIRE);
  if (nomStructure) {
    await page.getByRole('button', { name: 'Configurer ma structure' }).click();
    await page.getByLabel('Nom de votre structure').fill(nomStructure);
  }
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await expect(page.getByTestId('accueil')).toBeVisible();
}

export interface CompteEssai {
  id: string;
  identifiant: string;
  role: string;
  pin: string;
  actif?: boolean;
  nom_complet?: string;
}

/** Writes a collaborator account with a real PIN derivation, as the team screen would. */
export async function ajouterCompte(page: Page, c: CompteEssai): Promise<void> {
  await page.evaluate(async (c) => {
    const sel = Array.from(crypto.getRandomValues(new Uint8Array(16)), (o) => o.toString(16).padStart(2, '0')).join('');
    const octetsSel = new Uint8Array(sel.match(/../g)!.map((h) => parseInt(h, 16)));
    const cle = await crypto.subtle.importKey('raw', new TextEncoder().encode(c.pin), 'PBKDF2', false, ['deriveBits']);
    const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: octetsSel, iterations: 600000 }, cle, 256);
    const hash = Array.from(new Uint8Array(bits), (o) => o.toString(16).padStart(2, '0')).join('');
    const compte = {
      id: c.id, identifiant: c.identifiant, nom_affiche: c.identifiant, nom_complet: c.nom_complet ?? c.identifiant.toUpperCase(),
      role: c.role, sel_hex: sel, pin_hash_hex: hash, mot_de_passe_hash_hex: hash, actif: c.actif ?? true,
      premier_acces: true, telephone_whatsapp: '', cree_le: new Date().toISOString(),
    };
    await new Promise<void>((resolve, reject) => {
      const ouverture = indexedDB.open('zerpal_com_zerpal_lumivane');
      ouverture.onerror = () => reject(ouverture.error);
      ouverture.onsuccess = () => {
        const tx = ouverture.result.transaction('comptes', 'readwrite');
        tx.objectStore('comptes').put(compte);
        tx.oncomplete = () => { ouverture.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    });
  }, c);
}

export async function verrouiller(page: Page): Promise<void> {
  await page.getByTestId('bouton-verrouiller').click();
  await expect(page.getByText('Session verrouillée manuellement.')).toBeVisible();
}

/** Unlocks from the PIN screen; the account field is a list or a text field depending on the accounts. */
export async function deverrouiller(page: Page, identifiant: string, pin: string): Promise<void> {
  const champ = page.getByLabel('Compte *');
  if ((await champ.evaluate((e) => e.tagName)) === 'SELECT') await champ.selectOption(identifiant);
  else await champ.fill(identifiant);
  await page.getByLabel('Code PIN (6 chiffres) *').fill(pin);
  await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
}

/** The side-bar entry marked as the current place (tablet and desktop layouts). */
export function entreeCourante(page: Page) {
  return page.locator('.zerpal-barre-laterale [aria-current="page"]');
}

/** Puts the page in `theme` through the header button, or the phone menu's entry on a phone. */
export async function choisirTheme(page: Page, theme: 'clair' | 'sombre', telephone: boolean): Promise<void> {
  if ((await page.locator('html').getAttribute('data-theme')) !== theme) {
    if (telephone) {
      await page.getByTestId('bouton-menu-mobile').click();
      await page.getByTestId('drawer-theme').click();
    } else {
      await page.getByTestId('bouton-theme').click();
    }
  }
  await expect(page.locator('html')).toHaveAttribute('data-theme', theme);
}
