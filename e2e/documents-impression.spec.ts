// The print page in Chromium's own print layout (the PDF printer uses the same pagination as the
// print dialog): A4 in the document's orientation, the header row on every printed page, rows never
// split, and the footer line printed once, after the table. Then the same page as the module
// screen's "Imprimer" writes it into its hidden frame, with "<" and "&" in the data.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { expect, test } from '@playwright/test';
import { module1 } from '../frontend/modules/module1';
import { alignementsVides } from '../frontend/documents/alignement';
import { modeleListe } from '../frontend/documents/modele';
import { pageImpression } from '../frontend/documents/impression';
import { semerContrats } from './documents-outils';
import { ouvrirModule } from './module-outils';
import { initialiser } from './shell-outils';

const dossier = mkdtempSync(join(tmpdir(), 'zerpal-impression-'));

function etat(n: number, orientation: 'portrait' | 'landscape') {
  const fiches = Array.from({ length: n }, (_, i) => ({
    id: `c${i}`,
    numero_contrat: `LVN-EVT-${String(i + 1).padStart(3, '0')}`,
    date_evenement: '05/12/2026',
    nom_client: i === 0 ? 'Famille <Ngoma> & fils' : `Famille Mabiala ${i + 1}`,
    type_evenement: 'Mariage civil + religieux + soirée',
    montant_total: 350000,
    reste_a_payer: 150000,
  }));
  return modeleListe({
    module: module1,
    fiches,
    structure: { nomOrganisme: 'Studio <Lumière> & Fils', villeSignature: 'Brazzaville' },
    orientation,
    titre: 'État — <Contrats> & co',
    alignements: alignementsVides(),
    dateDocument: '01/12/2026',
  });
}

for (const orientation of ['portrait', 'landscape'] as const) {
  test(`print page of a 60-row statement, ${orientation}`, async ({ page }) => {
    await page.setContent(pageImpression(etat(60, orientation)));
    expect(await page.title()).toBe('État — <Contrats> & co');
    await page.emulateMedia({ media: 'print' });
    const fichier = join(dossier, `impression-${orientation}.pdf`);
    writeFileSync(fichier, await page.pdf({ preferCSSPageSize: true, printBackground: true }));

    const info = execFileSync('pdfinfo', [fichier], { encoding: 'utf8' });
    const [, l, h] = /Page size:\s+([\d.]+) x ([\d.]+) pts \(A4\)/.exec(info) ?? [];
    expect(orientation === 'portrait' ? Number(l) < Number(h) : Number(l) > Number(h)).toBe(true);
    const pages = execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' }).split('\f').filter((p) => p.trim());
    expect(pages.length).toBeGreaterThan(1);
    for (const p of pages) expect(p).toContain('N° contrat');
    const pied = orientation === 'portrait' ? 'A4 Portrait · Page 1 / 1' : 'A4 Paysage · Page 1 / 1';
    expect(pages.filter((p) => p.includes(pied))).toHaveLength(1);
    expect(pages[pages.length - 1]).toContain(pied);
    expect(pages[pages.length - 1]).toMatch(/TOTAL \(60\)/);
    expect(pages[0]).toContain('ÉTAT — <CONTRATS> & CO');
    expect(pages[0]).toContain('<Ngoma> &');
    // Every row is printed whole, once.
    expect(new Set(pages.join('\n').match(/LVN-EVT-\d{3}/g)).size).toBe(60);
  });
}

test('"Imprimer" on a record sheet writes "<" and "&" of the settings and the record as text', async ({ page }) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  await initialiser(page, 'proprietaire', 'Studio <Lumière> & Fils');
  await semerContrats(page, 1, () => 'Famille <b>Ngoma</b> & fils');
  await ouvrirModule(page, 'module1');
  await page.getByRole('button', { name: 'Ouvrir' }).click();
  await page.getByTestId('orientation-fiche-portrait').click();
  await page.getByTestId('imprimer-module1').click();
  await expect(page.getByTestId('message-info-module')).toContainText(
    "Aperçu d'impression A4 envoyé vers l'imprimante. (Portrait (A4 vertical))",
  );
  // The frame stays a few seconds after the print dialog was asked for.
  const cadre = page.frameLocator('iframe[title="Impression A4"]');
  await expect(cadre.locator('.org')).toHaveText('Studio <Lumière> & Fils');
  await expect(cadre.locator('td', { hasText: 'Famille <b>Ngoma</b> & fils' })).toHaveCount(1);
  await expect(cadre.locator('b')).toHaveCount(0);
  await expect(cadre.locator('h1')).toHaveText('Prestation photo');
  await expect(page.locator('iframe[title="Impression A4"]')).toHaveCount(0, { timeout: 10_000 });
});
