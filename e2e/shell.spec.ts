// The shell on the main device: first start, lock, navigation stack, leave-form-free navigation,
// layouts and accessibility of the start screens.
import { expect, test } from '@playwright/test';
import AxeBuilder from '@axe-core/playwright';
import { ajouterCompte, deverrouiller, entreeCourante, initialiser, PIN_PROPRIETAIRE, verrouiller } from './shell-outils';

async function sansViolationGrave(page: import('@playwright/test').Page): Promise<void> {
  const r = await new AxeBuilder({ page }).analyze();
  const graves = r.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
  expect(graves.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
}

test('first start: loading text, assistant, owner, home at 0, examples to 15', async ({ page }) => {
  await page.addInitScript(() => {
    new MutationObserver((_m, o) => {
      const texte = document.getElementById('root')?.textContent;
      if (texte) {
        (window as unknown as { premierTexte: string }).premierTexte = texte;
        o.disconnect();
      }
    }).observe(document, { childList: true, subtree: true, characterData: true });
  });
  await page.goto('/');
  await expect(page.getByText("Initialisation de l'appareil maître")).toBeVisible();
  expect(await page.evaluate(() => (window as unknown as { premierTexte: string }).premierTexte)).toBe('Chargement de ZERPAL Lumivane Pro...');
  await sansViolationGrave(page);

  // A login of spaces and a short PIN are refused with their messages.
  await page.getByLabel('Identifiant du Propriétaire *').fill('   ');
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await expect(page.getByRole('alert')).toHaveText("L'identifiant Propriétaire est obligatoire.");
  await page.getByLabel('Identifiant du Propriétaire *').fill('  Patron ');
  await page.getByLabel('Code PIN personnel (6 chiffres) *').pressSequentially('12a 34');
  await expect(page.getByLabel('Code PIN personnel (6 chiffres) *')).toHaveValue('1234');
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await expect(page.getByRole('alert')).toHaveText('Le code PIN doit comporter exactement 6 chiffres.');

  // The draft survives a reload on step 2, without the PIN.
  await page.getByRole('button', { name: 'Configurer ma structure' }).click();
  await page.getByLabel('Nom de votre structure').fill('Studio Éclat');
  await page.reload();
  await expect(page.getByLabel('Nom de votre structure')).toHaveValue('Studio Éclat');
  await sansViolationGrave(page);
  await page.getByRole('button', { name: 'Précédent' }).click();
  await expect(page.getByLabel('Code PIN personnel (6 chiffres) *')).toHaveValue('');
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill(PIN_PROPRIETAIRE);
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();

  await expect(page.getByTestId('accueil')).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Tableau de bord — Studio Éclat' })).toBeVisible();
  await expect(page.getByTestId('kpi-total-fiches')).toHaveText('0');
  expect(await page.evaluate(() => localStorage.getItem('zerpal-assistant-draft-v1'))).toBeNull();
  await sansViolationGrave(page);
  await page.getByTestId('charger-exemples-accueil').click();
  await expect(page.getByTestId('kpi-total-fiches')).toHaveText('15');
  await expect(page.getByTestId('charger-exemples-accueil')).toHaveCount(0);

  await page.getByTestId('bouton-parametres').click();
  await expect(page.getByTestId('ecran-parametres')).toBeVisible();
  await sansViolationGrave(page);
  await page.getByTestId('nav-journal').click();
  await page.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }).click();
  await expect(page.getByText('Chaîne SHA-256 intacte (2 entrées).')).toBeVisible();
  await expect(page.locator('tbody tr').first()).toContainText('GENERATION_EXEMPLES');
  await expect(page.locator('tbody tr').nth(1)).toContainText('Patron');
});

test('reload stays unlocked, a new tab opens locked, the PIN screen reports every refusal', async ({ page, context }) => {
  await initialiser(page, 'Patron');
  await page.reload();
  await expect(page.getByTestId('accueil')).toBeVisible();

  const onglet = await context.newPage();
  await onglet.goto('/');
  await expect(onglet.getByText('Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.')).toBeVisible();
  // The account is pre-filled: the PIN field has the focus.
  await expect(onglet.getByLabel('Code PIN (6 chiffres) *')).toBeFocused();
  await sansViolationGrave(onglet);
  await ajouterCompte(onglet, { id: 'ffffffff-0000-4000-8000-000000000001', identifiant: 'ancien', role: 'operateur', pin: '111111', actif: false });
  await onglet.reload();
  // One active account: a text field, pre-filled with the owner's identifier.
  await expect(onglet.getByLabel('Compte *')).toHaveValue('Patron');

  const pin = onglet.getByLabel('Code PIN (6 chiffres) *');
  const alerte = onglet.getByRole('alert');
  const cas: [string, string, string][] = [
    ['', '123456', 'Sélectionnez ou saisissez votre identifiant.'],
    ['Patron', '123', 'Saisissez votre code PIN personnel à 6 chiffres.'],
    ['inconnu', '123456', 'Identifiant introuvable sur cet appareil.'],
    ['ANCIEN', '111111', 'Ce compte a été révoqué par le Propriétaire.'],
    ['  patron ', '654321', 'Code PIN incorrect. Veuillez réessayer.'],
  ];
  for (const [identifiant, code, message] of cas) {
    await onglet.getByLabel('Compte *').fill(identifiant);
    await pin.fill(code);
    await onglet.getByRole('button', { name: "Déverrouiller l'application" }).click();
    await expect(alerte).toHaveText(message);
  }
  await expect(pin).toHaveValue('');
  await expect(onglet.getByLabel('Compte *')).toHaveValue('  patron ');
  await pin.fill('12');
  await expect(alerte).toHaveCount(0);
  await expect(onglet.getByText('2 / 6 chiffres saisis')).toBeVisible();
  // A pasted PIN with spaces keeps its six digits (a length limit on the field once cut it to "1234").
  await pin.fill('');
  await pin.focus();
  await onglet.keyboard.insertText('12 34 56');
  await expect(pin).toHaveValue(PIN_PROPRIETAIRE);
  await expect(onglet.getByText('PIN complet — prêt à déverrouiller')).toBeVisible();
  await onglet.getByRole('button', { name: "Déverrouiller l'application" }).click();
  await expect(onglet.getByTestId('accueil')).toBeVisible();

  // A manual lock removes the marker: reloading stays locked.
  await verrouiller(onglet);
  await onglet.reload();
  await expect(onglet.getByText('Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.')).toBeVisible();
});

test.describe('tablet layout (800 px)', () => {
  test.use({ viewport: { width: 800, height: 900 } });

  test('back three times walks the history; 41 navigations keep 40 of them', async ({ page }) => {
    await initialiser(page);
    const barre = page.locator('.zerpal-barre-laterale');
    await expect(barre).toHaveCSS('width', '80px');
    await expect(page.getByTestId('nav-module1')).toHaveText('Contrats & Events');
    await expect(page.getByTestId('btn-retour-header')).toHaveCount(0);

    for (const id of ['module1', 'module2', 'module3']) await page.getByTestId(`nav-${id}`).click();
    // Opening the shown module again adds nothing.
    await page.getByTestId('bouton-menu-mobile').click();
    await page.getByTestId('drawer-modules').getByRole('button', { name: /Matériel & Lumière/ }).click();
    const retour = page.getByTestId('btn-retour-header');
    for (const attendu of ['nav-module2', 'nav-module1']) {
      await retour.click();
      await expect(entreeCourante(page)).toHaveAttribute('data-testid', attendu);
    }
    await retour.click();
    await expect(page.getByTestId('accueil')).toBeVisible();
    await expect(retour).toHaveCount(0);

    for (let i = 0; i < 41; i++) await page.getByTestId(i % 2 === 0 ? 'nav-module1' : 'nav-module2').click();
    for (let i = 0; i < 40; i++) await retour.click();
    await expect(entreeCourante(page)).toHaveAttribute('data-testid', 'nav-module1');
    await retour.click();
    await expect(page.getByTestId('accueil')).toBeVisible();
  });

  test('a reader and a manager see only their entries; the theme follows each account', async ({ page }) => {
    await initialiser(page);
    await ajouterCompte(page, { id: 'ffffffff-0000-4000-8000-000000000002', identifiant: 'lea', role: 'lecteur', pin: '222222', nom_complet: 'Léa Lecture' });
    await ajouterCompte(page, { id: 'ffffffff-0000-4000-8000-000000000003', identifiant: 'marc', role: 'gestionnaire', pin: '333333', nom_complet: 'Marc Gestion' });

    // The owner switches to the dark theme.
    await page.getByTestId('bouton-theme').click();
    await expect(page.locator('html')).toHaveAttribute('data-theme', 'sombre');
    await verrouiller(page);
    await expect(page.getByLabel('Compte *')).toHaveJSProperty('tagName', 'SELECT');

    await deverrouiller(page, 'lea', '222222');
    await expect(page.getByTestId('accueil')).toContainText('Léa Lecture (Lecteur)');
    // Léa never chose a theme: the device's last choice applies.
    await expect(page.locator('html')).toHaveAttribute('data-theme', 'sombre');
    await expect(page.getByTestId('bouton-parametres')).toHaveCount(0);
    await expect(page.getByTestId('nav-journal')).toHaveCount(0);
    await expect(page.getByTestId('charger-exemples-accueil')).toHaveCount(0);
    await page.getByTestId('bouton-menu-mobile').click();
    const tiroir = page.getByTestId('drawer-modules');
    await expect(tiroir).toBeVisible();
    for (const absent of ['Paramètres', 'Équipe & Wi-Fi', 'Journal SHA-256', 'Audit']) {
      await expect(tiroir.getByRole('button', { name: absent, exact: true })).toHaveCount(0);
    }
    await page.getByTestId('drawer-theme').click();
    await expect(page.locator('html')).toHaveAttribute('data-theme', 'clair');
    await expect(tiroir).toHaveCount(0);
    await verrouiller(page);

    await deverrouiller(page, 'marc', '333333');
    await expect(page.getByTestId('accueil')).toContainText('Marc Gestion (Gestionnaire)');
    await expect(page.locator('html')).toHaveAttribute('data-theme', 'clair');
    await expect(page.getByTestId('nav-journal')).toHaveText('Audit');
    await expect(page.getByTestId('bouton-parametres')).toHaveCount(0);
    await page.getByTestId('bouton-menu-mobile').click();
    await expect(page.getByTestId('drawer-modules').getByRole('button', { name: 'Journal SHA-256' })).toBeVisible();
    await expect(page.getByTestId('drawer-parametres')).toHaveCount(0);
    await page.getByTestId('drawer-modules').getByRole('button', { name: 'Journal SHA-256' }).click();
    await expect(page.getByRole('heading', { name: "Journal d'audit chaîné (SHA-256)" })).toBeVisible();
    await verrouiller(page);

    // The owner finds the theme the owner chose.
    await deverrouiller(page, 'proprietaire', PIN_PROPRIETAIRE);
    await expect(page.getByTestId('accueil')).toBeVisible();
    await expect(page.locator('html')).toHaveAttribute('data-theme', 'sombre');
  });
});

test.describe('phone layout (390 px)', () => {
  test.use({ viewport: { width: 390, height: 844 } });

  test('bottom bar, "Plus" drawer and context bar', async ({ page }) => {
    await initialiser(page);
    const bas = page.getByTestId('barre-navigation-bas');
    await expect(bas.getByRole('button')).toHaveText(['Contrats & Events', 'Forfaits & Albums', 'Matériel & Lumière', 'Plus']);
    await page.getByTestId('btn-nav-plus').click();
    const plus = page.getByTestId('drawer-plus');
    await expect(plus.getByRole('button', { name: /Clients & Assistant.*Répertoire clients, assistant photographe/ })).toBeVisible();
    await expect(plus.getByRole('button', { name: /Caisse Photo.*Caisse studio photo/ })).toBeVisible();
    await plus.getByRole('button', { name: 'Paramètres' }).click();
    await expect(page.getByTestId('barre-contextuelle-ecran')).toContainText('Paramètres');
    await expect(bas).toHaveCount(0);
    await expect(page.getByTestId('bouton-theme')).toHaveCount(0);
    await sansViolationGrave(page);
    await page.getByTestId('btn-retour-contextuel').click();
    await expect(page.getByTestId('accueil')).toBeVisible();
    await expect(bas).toBeVisible();
  });
});
