// What a new studio owner sees at 800 and 390 px: no label or value cut (columns give way first),
// references drawn as typed, every tool of the A4 viewer in reach, the stored theme from the first
// frame, the icons of the first screens without a late fetch, and side-bar names that take no click.
import { expect, test, type Page } from '@playwright/test';
import { initialiser } from './shell-outils';

async function avecExemples(page: Page): Promise<void> {
  await initialiser(page);
  await page.getByTestId('charger-exemples-accueil').click();
  await expect(page.getByTestId('kpi-total-fiches')).toContainText('15');
}

/** Texts cut by their box: labels and cells whose content is wider than what they show. */
function textesCoupes(page: Page, selecteur: string): Promise<string[]> {
  return page.locator(selecteur).evaluateAll((elements) =>
    elements
      .filter((e) => (e as HTMLElement).offsetParent !== null && e.scrollWidth > e.clientWidth + 1)
      .map((e) => (e.textContent ?? '').trim()),
  );
}

test.describe('tablet at 800 px', () => {
  test.use({ viewport: { width: 800, height: 900 } });

  test('the contract list and form cut no label or value; the side bar has no native tooltip', async ({ page }) => {
    await avecExemples(page);
    await expect(page.locator('.zerpal-barre-laterale [title]')).toHaveCount(0);
    await page.getByTestId('nav-module1').click();
    const table = page.getByTestId('liste-module1');
    await expect(table).toBeVisible();
    // The table fits its frame: nothing lies under the sticky actions column.
    const cadre = page.locator('.zerpal-tableau-module');
    expect(await cadre.evaluate((c) => c.scrollWidth - c.clientWidth)).toBeLessThanOrEqual(1);
    await expect(table.locator('thead th', { hasText: 'Total contrat' })).toBeVisible();
    await expect(table.locator('thead th', { hasText: 'Reste avant livraison' })).toBeVisible();
    expect(await textesCoupes(page, '[data-testid="liste-module1"] :is(th, td)')).toEqual([]);

    await page.getByTestId('ajouter-module1').click();
    await expect(page.getByTestId('bouton-enregistrer')).toBeVisible();
    expect(await textesCoupes(page, '.zerpal-form-grille .zerpal-libelle')).toEqual([]);
    expect(await textesCoupes(page, '.zerpal-form-grille input.zerpal-champ')).toEqual([]);
  });

  test('hyphens of a reference are as wide as the font draws them', async ({ page }) => {
    await avecExemples(page);
    await page.getByTestId('nav-module1').click();
    const cellule = page.getByTestId('liste-module1').locator('td', { hasText: 'LVN-EVT-001' });
    // Drawn as a figure (Inter's tabular feature) a hyphen is 0.65 em wide instead of 0.46 em.
    const largeurTiret = await cellule.evaluate((td) => {
      const s = document.createElement('span');
      s.textContent = '-';
      td.append(s);
      const l = s.getBoundingClientRect().width / parseFloat(getComputedStyle(td).fontSize);
      s.remove();
      return l;
    });
    expect(largeurTiret).toBeLessThan(0.55);
  });
});

test.describe('phone at 390 px', () => {
  test.use({ viewport: { width: 390, height: 844 } });

  test('viewer tools, journal entries and record titles stay whole', async ({ page }) => {
    await avecExemples(page);
    await page.getByTestId('barre-navigation-bas').getByRole('button').first().click();
    await expect(page.getByTestId('liste-module1')).toBeVisible();
    await page.getByTestId('btn-outils-mobile').click();
    await page.getByTestId('apercu-module1').click();
    const dialogue = page.getByRole('dialog', { name: /^Visualiseur PDF A4 : / });
    for (const nom of ['Préc.', 'Suiv.', 'Zoom avant', 'Ajuster à la page entière']) {
      await expect(dialogue.getByRole('button', { name: nom })).toBeInViewport({ ratio: 1 });
    }
    await expect(dialogue.getByTestId('page-apercu')).toBeInViewport({ ratio: 1 });
    await page.keyboard.press('Escape');

    await page.getByTestId('liste-module1').locator('tbody td', { hasText: 'LVN-EVT-001' }).click();
    const titre = page.locator('#titre-fiche-detail .zerpal-reference');
    await expect(titre).toHaveText('LVN-EVT-001');
    // One line box: the reference is never split at a hyphen.
    expect(await titre.evaluate((e) => e.getClientRects().length)).toBe(1);

    await page.getByTestId('bouton-menu-mobile').click();
    await page.getByTestId('drawer-modules').getByText('Journal SHA-256').click();
    const journal = page.getByTestId('ecran-journal');
    await expect(journal.locator('tbody tr').first()).toBeVisible();
    const debordement = await journal.locator('.zerpal-table-cadre').evaluate((c) => c.scrollWidth - c.clientWidth);
    expect(debordement).toBeLessThanOrEqual(1);
  });
});

test('the stored dark theme is on the page before the application starts', async ({ page }) => {
  await page.goto('/');
  await page.evaluate(() => localStorage.setItem('zerpal-theme', 'sombre'));
  await page.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      (window as unknown as { themeAuChargement: string | null }).themeAuChargement = document.documentElement.getAttribute('data-theme');
    });
  });
  await page.reload();
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'sombre');
  expect(await page.evaluate(() => (window as unknown as { themeAuChargement: string | null }).themeAuChargement)).toBe('sombre');
});

test('the first screens and the viewer fetch no icon file', async ({ page }) => {
  const icones: string[] = [];
  page.on('request', (r) => {
    if (/\/icones\//.test(r.url())) icones.push(r.url());
  });
  await avecExemples(page);
  await page.getByTestId('nav-module1').click();
  await page.getByTestId('apercu-module1').click();
  await expect(page.getByRole('button', { name: 'Plein écran' })).toBeVisible();
  expect(icones).toEqual([]);
});
