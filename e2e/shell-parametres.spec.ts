// The settings screen: identity, visuals, orientations, display preferences and examples.
import { expect, test } from '@playwright/test';
import { initialiser } from './shell-outils';

// A 1 × 1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==', 'base64');

test.use({ viewport: { width: 1280, height: 900 } });

test('identity, visuals, orientations, display and examples', async ({ page }) => {
  await initialiser(page);
  await page.getByTestId('bouton-parametres').click();
  const message = page.getByTestId('message-parametres');

  // Choosing a country rewrites the mentions typed by hand; the save is journalled.
  const mentions = page.getByLabel('Mentions en-tête A4');
  await expect(mentions).toHaveValue('République du Congo\nDevise : FCFA (XAF)');
  await mentions.fill('Mentions maison');
  await page.getByLabel('Pays & devise').selectOption('CD');
  await expect(mentions).toHaveValue('République démocratique du Congo\nDevise : CDF (CDF)');
  await page.getByLabel('Entreprise *').fill('Studio Kin');
  await page.getByRole('button', { name: "Enregistrer l'identité" }).click();
  await expect(message).toContainText('Identité et préférences documentaires enregistrées.');
  await page.getByRole('button', { name: 'Fermer' }).click();
  await expect(message).toHaveCount(0);

  // Visuals: importing switches the check box on; unticking keeps the image.
  const caseLogo = page.getByLabel('Afficher mon logo sur les PDF');
  await expect(caseLogo).not.toBeChecked();
  await page.getByTestId('importer-logoDataUrl').setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: PNG });
  await expect(message).toContainText('Visuel importé et activé pour vos documents A4.');
  await expect(caseLogo).toBeChecked();
  await caseLogo.uncheck();
  await expect(caseLogo).not.toBeChecked();
  // Each save announces itself when it ends: the next action waits for it, or a slow save's
  // message would come after the refused stamp's.
  await expect(message).toContainText('Identité et préférences documentaires enregistrées.');
  await expect(page.getByRole('img', { name: 'Logo importé' })).toBeVisible();
  await page.getByTestId('importer-cachetDataUrl').setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('pas une image') });
  await expect(message).toContainText('Impossible de charger ce fichier image.');
  await page.getByRole('button', { name: 'Retour au manuscrit' }).click();
  await expect(message).toContainText('Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.');

  // Orientations.
  await page.getByTestId('orientation-fiche-landscape').click();
  await expect(message).toContainText('Orientation des fiches individuelles enregistrée : Paysage.');
  expect(JSON.parse((await page.evaluate(() => localStorage.getItem('zerpal-doc-orientation-v1')))!).fiche).toBe('landscape');
  await page.getByRole('button', { name: 'Rétablir les recommandations (Portrait / Paysage)' }).click();
  await expect(page.getByTestId('orientation-fiche-portrait')).toHaveAttribute('aria-checked', 'true');

  // Display: the slider applies at once and is remembered.
  const hauteur = page.getByLabel(/Hauteur \(\d+ px\)/);
  await hauteur.fill('52');
  await expect(page.getByText('Hauteur (52 px)')).toBeVisible();
  expect(await page.evaluate(() => document.documentElement.style.getPropertyValue('--zerpal-field-height'))).toBe('52px');
  await page.getByRole('button', { name: 'Rétablir les valeurs par défaut' }).click();
  await expect(page.getByText('Hauteur (44 px)')).toBeVisible();

  // Examples.
  await page.getByRole('button', { name: 'Générer des exemples' }).click();
  await expect(message).toContainText('15 exemples créés.');
  await page.getByRole('button', { name: 'Effacer les exemples' }).click();
  await expect(message).toContainText('15 exemples supprimés (vos fiches réelles sont préservées).');

  // The settings survive a reload and show on the home screen.
  await page.reload();
  await expect(page.getByRole('heading', { name: 'Tableau de bord — Studio Kin' })).toBeVisible();
  await expect(page.getByText('République démocratique du Congo · CDF · Session')).toBeVisible();
  // Identity, logo import, unticking and the return to handwriting; the refused stamp saved nothing.
  await page.getByTestId('nav-journal').click();
  await expect(page.locator('tbody tr').filter({ hasText: 'MAJ_PARAMETRES' })).toHaveCount(4);

  // The desktop side bar folds away.
  await page.getByRole('button', { name: 'Masquer menu' }).click();
  await expect(page.locator('.zerpal-barre-laterale')).toBeHidden();
  await page.getByRole('button', { name: 'Afficher menu' }).click();
  await expect(page.getByTestId('nav-accueil')).toBeVisible();
});
