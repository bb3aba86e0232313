// The help and about screens: tabs drawn from the modules, the way to the training and to each
// module, the product's identity and the publisher card; layouts and accessibility.
import { readFileSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import AxeBuilder from '@axe-core/playwright';
import { choisirTheme, initialiser } from './shell-outils';

async function sansViolationGrave(page: Page, zone: string): Promise<void> {
  const r = await new AxeBuilder({ page }).include(zone).analyze();
  const graves = r.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
  expect(graves.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
}

/** Every image of the zone is loaded and has a size (the maker's visuals are built files). */
async function imagesChargees(page: Page, zone: string): Promise<void> {
  await expect
    .poll(() => page.locator(`${zone} img`).evaluateAll((imgs) => imgs.every((i) => (i as HTMLImageElement).complete && (i as HTMLImageElement).naturalWidth > 0)), { timeout: 10_000 })
    .toBe(true);
}

test.use({ viewport: { width: 1280, height: 900 } });

/** The version as written once, in package.json. */
const VERSION = (JSON.parse(readFileSync('package.json', 'utf8')) as { version: string }).version;

test('help: getting started, one tab per module, the way to the training and to the module', async ({ page }) => {
  await initialiser(page);
  await page.getByTestId('nav-aide').click();
  const ecran = page.getByTestId('ecran-aide');
  await expect(ecran.getByRole('heading', { name: 'Aide interactive hors ligne — ZERPAL Lumivane Pro', level: 1 })).toBeVisible();
  await expect(ecran).toContainText('Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : +242 06 000 00 00');
  await expect(ecran.locator('strong', { hasText: '+242 06 000 00 00' })).toBeVisible();

  const onglets = ecran.getByRole('group', { name: "Sujets de l'aide" }).getByRole('button');
  await expect(onglets).toHaveText(['Prise en main', 'Contrats & Events', 'Forfaits & Albums', 'Matériel & Lumière', 'Clients & Assistant', 'Caisse Photo']);
  await expect(page.getByTestId('onglet-aide-prise-en-main')).toHaveAttribute('aria-pressed', 'true');
  await expect(ecran.getByRole('heading', { name: '1. Travail 100 % hors ligne et données locales' })).toBeVisible();
  await expect(ecran.getByRole('heading', { name: '2. Sauvegardes chiffrées et sécurité' })).toBeVisible();

  await page.getByTestId('onglet-aide-module5').click();
  await expect(page.getByTestId('onglet-aide-module5')).toHaveAttribute('aria-pressed', 'true');
  await expect(page.getByTestId('onglet-aide-prise-en-main')).toHaveAttribute('aria-pressed', 'false');
  const nom = 'Caisse studio photo, acomptes mariages, cachets assistant, labo et bénéfice net';
  await expect(ecran.getByRole('heading', { name: `Module : ${nom}` })).toBeVisible();
  await expect(ecran).toContainText('Objet géré : Mouvement caisse · Document associé : Journal de caisse et résultat net studio photo mariage A4.');
  const etapes = ecran.locator('ol > li');
  await expect(etapes).toHaveCount(4);
  await expect(etapes.nth(1)).toHaveText(/^Renseignez les champs obligatoires : N° pièce caisse, Date opération, .*Montant.*\.$/);
  await sansViolationGrave(page, '[data-testid="ecran-aide"]');

  await ecran.getByRole('button', { name: `Ouvrir ${nom}` }).click();
  await expect(page.getByRole('heading', { name: nom, level: 1 })).toBeVisible();

  await page.getByTestId('nav-aide').click();
  await page.getByRole('button', { name: 'Ouvrir la Formation' }).click();
  await expect(page.getByRole('heading', { name: 'Formation officielle — ZERPAL Lumivane Pro', level: 1 })).toBeVisible();
});

test('about: identity, version, support, web address and the publisher card with its visuals', async ({ page }) => {
  await initialiser(page);
  await page.getByTestId('nav-apropos').click();
  const ecran = page.getByTestId('ecran-apropos');
  await expect(ecran.getByRole('heading', { name: 'À propos — ZERPAL Lumivane Pro', level: 1 })).toBeVisible();
  for (const texte of [
    `Version publique ${VERSION}`,
    'Pilotez hors ligne votre studio photo mariage et baptême (2 à 3 événements/semaine avec assistant) : contrats, forfaits albums, matériel & lumière, équipe et caisse.',
    `Version publique : ${VERSION}`,
    'Assistance officielle ZERPAL (WhatsApp) : +242 06 000 00 00',
    'Portail officiel : https://zerpal.example/',
  ]) await expect(ecran).toContainText(texte);
  const carte = page.getByTestId('carte-editeur');
  await expect(carte).toContainText('Éditeur officiel');
  await expect(carte).toContainText('POUR ZERPAL');
  await expect(carte).toContainText('Le Manager');
  await expect(carte.getByRole('img', { name: 'Cachet ZERPAL' })).toBeVisible();
  await imagesChargees(page, '[data-testid="ecran-apropos"]');
  const cachet = await carte.getByRole('img', { name: 'Cachet ZERPAL' }).boundingBox();
  expect([Math.round(cachet!.width), Math.round(cachet!.height)]).toEqual([98, 98]);
  expect((await carte.boundingBox())!.width).toBeLessThanOrEqual(460);
  await sansViolationGrave(page, '[data-testid="ecran-apropos"]');
});

for (const largeur of [390, 800, 1280]) {
  test(`help and about at ${largeur} px: both themes looked at, nothing wider than the screen`, async ({ page }) => {
    test.setTimeout(120_000);
    await page.setViewportSize({ width: largeur, height: 900 });
    await initialiser(page);
    const telephone = largeur === 390;
    const ouvrir = async (entree: 'Aide' | 'À propos', testid: string) => {
      if (telephone) {
        // The bottom bar is hidden on these screens: the "Modules" drawer leads there.
        await page.getByTestId('bouton-menu-mobile').click();
        await page.getByTestId('drawer-modules').getByRole('button', { name: entree === 'Aide' ? 'Aide interactive' : entree, exact: true }).click();
      } else {
        await page.getByTestId(testid).click();
      }
    };
    await ouvrir('Aide', 'nav-aide');
    await page.getByTestId('onglet-aide-module1').click();
    for (const theme of ['clair', 'sombre'] as const) {
      await choisirTheme(page, theme, telephone);
      await sansViolationGrave(page, '[data-testid="ecran-aide"]');
      await page.screenshot({ path: test.info().outputPath(`aide-${largeur}-${theme}.png`), fullPage: true });
    }
    await ouvrir('À propos', 'nav-apropos');
    await imagesChargees(page, '[data-testid="ecran-apropos"]');
    for (const theme of ['clair', 'sombre'] as const) {
      await choisirTheme(page, theme, telephone);
      await sansViolationGrave(page, '[data-testid="ecran-apropos"]');
      await page.screenshot({ path: test.info().outputPath(`apropos-${largeur}-${theme}.png`), fullPage: true });
    }
    const debord = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    expect(debord).toBeLessThanOrEqual(0);
  });
}
