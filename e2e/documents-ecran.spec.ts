// The document actions of the module screen in a browser: the A4 viewer over a real statement
// (pages of 16 + 1 rows, totals and signature on the last page, zoom bounds, Escape), PDF files
// as downloaded and read back, the blank form, and the phone variants.
import { execFileSync } from 'node:child_process';
import { expect, test, type Page } from '@playwright/test';
import { module1 } from '../frontend/modules/module1';
import { semerContrats } from './documents-outils';
import { ouvrirModule } from './module-outils';
import { initialiser } from './shell-outils';

function texteDuPdf(chemin: string): string {
  return execFileSync('pdftotext', ['-layout', chemin, '-'], { encoding: 'utf8' });
}

const visualiseur = (page: Page) => page.getByRole('dialog', { name: /^Visualiseur PDF A4 : / });

test.describe('desktop at 1280 px', () => {
  test.use({ viewport: { width: 1280, height: 900 } });

  test('statement of 17 contracts: 16 + 1 rows upright, 10 on the side; zoom bounds; Escape closes', async ({ page }) => {
    await initialiser(page);
    await semerContrats(page, 17);
    await ouvrirModule(page, 'module1');
    await page.getByTestId('orientation-liste-portrait').click();
    await page.getByTestId('apercu-module1').click();

    const dialogue = visualiseur(page);
    await expect(dialogue).toHaveAccessibleName(`Visualiseur PDF A4 : État — ${module1.nom}`);
    const feuille = dialogue.getByTestId('feuille-a4');
    const corps = feuille.locator('tbody tr:not(.zf-totaux)');
    await expect(dialogue.getByTestId('page-apercu')).toHaveText('Page 1 / 2');
    await expect(corps).toHaveCount(16);
    await expect(corps.first()).toContainText('LVN-001');
    await expect(dialogue.getByTestId('ligne-totaux-apercu')).toHaveCount(0);
    await expect(dialogue.getByTestId('signature-apercu')).toHaveCount(0);
    await dialogue.getByRole('button', { name: 'Suiv.' }).click();
    await expect(dialogue.getByTestId('page-apercu')).toHaveText('Page 2 / 2');
    await expect(corps).toHaveCount(1);
    await expect(corps).toContainText('LVN-017');
    await expect(dialogue.getByTestId('ligne-totaux-apercu')).toContainText('TOTAL (17)');
    await expect(dialogue.getByTestId('ligne-totaux-apercu')).toContainText('1 700 000 FCFA');
    await expect(dialogue.getByTestId('signature-apercu')).toBeVisible();
    await expect(feuille.locator('.zf-pied')).toContainText('A4 Portrait · Page 2 / 2');

    // Turned on its side: the statement gains columns and pages hold 10 rows; page 1 again.
    await dialogue.getByTestId('orientation-apercu-landscape').click();
    await expect(dialogue.getByTestId('page-apercu')).toHaveText('Page 1 / 2');
    await expect(corps).toHaveCount(10);
    await expect(feuille.locator('thead th')).toHaveCount(9);
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem('zerpal-doc-orientation-v1') ?? '{}').liste)).toBe('landscape');
    // The list's own selector follows the page turned in the viewer.
    await expect(page.getByTestId('orientation-liste-landscape')).toHaveAttribute('aria-checked', 'true');

    // Zoom: the steps stop at 20 % and 200 %, and the frame follows the scale.
    const zoom = dialogue.getByTestId('zoom-apercu');
    for (let i = 0; i < 12; i++) await dialogue.getByRole('button', { name: 'Zoom arrière' }).click();
    await expect(zoom).toHaveText('20 %');
    expect((await dialogue.locator('.zv-cadre').boundingBox())?.width).toBe(Math.ceil(1123 * 0.2));
    for (let i = 0; i < 20; i++) await dialogue.getByRole('button', { name: 'Zoom avant' }).click();
    await expect(zoom).toHaveText('200 %');
    await dialogue.getByRole('button', { name: 'Ajuster à la largeur' }).click();
    await expect(zoom).not.toHaveText('200 %');

    await page.keyboard.press('Escape');
    await expect(dialogue).toHaveCount(0);
    await expect(page.getByTestId('apercu-module1')).toBeFocused();
    await expect(page.getByTestId('liste-module1')).toBeVisible();
  });

  test('PDF files: the sheet, the selection and the blank form, read back; the builder loads on first use only', async ({ page }) => {
    const requetes: string[] = [];
    page.on('request', (r) => requetes.push(r.url()));
    await initialiser(page);
    await semerContrats(page, 4);
    await ouvrirModule(page, 'module1');
    expect(requetes.filter((u) => /pdfmake|vfs_fonts/.test(u))).toEqual([]);

    // The sheet of one record.
    await page.getByTestId('liste-module1').getByRole('row').filter({ hasText: 'LVN-002' }).getByRole('button', { name: 'Ouvrir' }).click();
    await page.getByTestId('orientation-fiche-portrait').click();
    const [fiche] = await Promise.all([page.waitForEvent('download'), page.getByTestId('pdf-module1').click()]);
    expect(fiche.suggestedFilename()).toMatch(/^module1-portrait-\d{13}\.pdf$/);
    await expect(page.getByTestId('message-info-module')).toContainText(`Fichier « ${fiche.suggestedFilename()} » téléchargé. (Portrait (A4 vertical))`);
    expect(requetes.filter((u) => /pdfmake|vfs_fonts/.test(u))).toHaveLength(2);
    const texteFiche = texteDuPdf(await fiche.path());
    expect(texteFiche).toContain('PRESTATION PHOTO');
    expect(texteFiche).toContain('Réf. : LVN-002');
    expect(texteFiche).toContain('A4 Portrait · Page 1 sur 1');

    // Two selected rows, in on-screen order, landscape.
    await page.getByRole('button', { name: 'Retour à la liste' }).click();
    await page.getByTestId('orientation-liste-landscape').click();
    const liste = page.getByTestId('liste-module1');
    for (const ref of ['LVN-003', 'LVN-001']) await liste.getByRole('row').filter({ hasText: ref }).getByRole('checkbox').check();
    const [selection] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Exporter PDF sélection' }).click()]);
    expect(selection.suggestedFilename()).toMatch(/^module1-landscape-\d{13}\.pdf$/);
    await expect(page.getByTestId('message-info-module')).toContainText('(Paysage (A4 horizontal))');
    const texteSelection = texteDuPdf(await selection.path());
    expect(texteSelection).toContain('— SÉLECTION');
    expect(texteSelection).toContain('TOTAL (2)');
    expect(texteSelection.indexOf('LVN-001')).toBeLessThan(texteSelection.indexOf('LVN-003'));
    expect(texteSelection).not.toContain('LVN-002');

    // The blank form follows the list orientation chosen on this screen.
    const [vierge] = await Promise.all([page.waitForEvent('download'), page.getByTestId('fiche-vierge-module1').click()]);
    expect(vierge.suggestedFilename()).toBe('fiche-vierge-module1-landscape.pdf');
    await expect(page.getByTestId('message-info-module')).toContainText(
      'Fichier « fiche-vierge-module1-landscape.pdf » téléchargé. (Paysage (A4 horizontal))',
    );
    expect(texteDuPdf(await vierge.path())).toContain('Réf. app');
    // Loaded once for the whole page.
    expect(requetes.filter((u) => /pdfmake|vfs_fonts/.test(u))).toHaveLength(2);
  });
});

test.describe('phone at 390 px', () => {
  test.use({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });

  test('row actions and the sheet open the viewer instead of writing a file', async ({ page }) => {
    await initialiser(page);
    await semerContrats(page, 3);
    await page.getByTestId('barre-navigation-bas').getByRole('button', { name: 'Contrats & Events' }).click();

    await page.getByTestId('btn-actions-ligne-module1').first().click();
    const menu = page.getByTestId('menu-actions-ligne-module1');
    await menu.getByTestId('action-pdf-ligne-module1').click();
    const dialogue = visualiseur(page);
    await expect(dialogue).toHaveAccessibleName('Visualiseur PDF A4 : Prestation photo');
    await expect(dialogue.getByTestId('feuille-a4')).toContainText('Réf. : LVN-001');
    // Escape closes the viewer and the action sheet under it, and nothing more.
    await page.keyboard.press('Escape');
    await expect(dialogue).toHaveCount(0);
    await expect(menu).toHaveCount(0);
    await expect(page.getByTestId('liste-module1')).toBeVisible();

    await page.getByTestId('liste-module1').locator('tbody tr').first().locator('td').nth(1).click();
    await expect(page.getByTestId('fiche-module1')).toBeVisible();
    await expect(page.getByTestId('pdf-module1')).toHaveText('PDF interne');
    await page.getByTestId('pdf-module1').click();
    await expect(dialogue).toBeVisible();
    await expect(dialogue.getByTestId('page-apercu')).toHaveText('Page 1 / 1');
    await dialogue.getByRole('button', { name: "Retour à l'écran précédent" }).click();
    await expect(dialogue).toHaveCount(0);
    await expect(page.getByTestId('fiche-module1')).toBeVisible();
  });
});
