// Synchronisation packages between two installations (two browser profiles): a package exported
// by one is imported by the other, which meets three conflicts and settles them in the dialog.
import { expect, test, type Page } from '@playwright/test';
import AxeBuilder from '@axe-core/playwright';
import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { BASE_DONNEES, lireTable } from './module-outils';
import { initialiser } from './shell-outils';

const T = 'prestations_mariages';
const IDS = ['conflit-aaaaaaaa-1', 'conflit-bbbbbbbb-2', 'conflit-cccccccc-3'];
const MANUEL = resolve(process.cwd(), 'frontend/equipe/fixtures/paquet-manuel.json');

const message = (page: Page) => page.getByTestId('message-equipe');
const modale = (page: Page) => page.getByRole('dialog', { name: 'Résolution de conflit de synchronisation' });

async function ouvrirEquipe(page: Page): Promise<void> {
  await page.getByTestId('nav-equipe').click();
  await expect(page.getByRole('heading', { name: 'Équipe & Wi-Fi local', level: 1 })).toBeVisible();
}

/** The same three records at version 4 on each device, each side with its own client names. */
async function ecrireVersions(page: Page, cote: string): Promise<void> {
  const fiches = IDS.map((id, i) => ({
    id, op_uuid: `${cote}-${i}`, version_enregistrement: 4, cree_le: '2026-10-01T09:00:00.000Z',
    modifie_le: '2026-11-01T09:00:00.000Z', est_exemple: false, est_formation: false,
    nom_client: `Famille ${i + 1} (${cote})`, lieu_ceremonie: 'Basilique Sainte-Anne',
  }));
  await page.evaluate(
    ({ base, table, fiches }) =>
      new Promise<void>((ok, ko) => {
        const ouverture = indexedDB.open(base);
        ouverture.onerror = () => ko(ouverture.error);
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction(table, 'readwrite');
          for (const f of fiches) tx.objectStore(table).put(f);
          tx.oncomplete = () => {
            ouverture.result.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    { base: BASE_DONNEES, table: T, fiches },
  );
}

/** Chooses the file; a readable package first says what it will do, and `apercu` is that text's start. */
async function importer(page: Page, fichier: string, apercu?: string): Promise<void> {
  const choix = page.waitForEvent('filechooser', { timeout: 10_000 });
  await page.getByRole('button', { name: 'Importer paquet sync (.json)' }).click();
  await (await choix).setFiles(fichier);
  if (apercu === undefined) return;
  const question = page.getByTestId('apercu-import-paquet');
  await expect(question).toContainText(apercu);
  await expect(question).toContainText("Un paquet de synchronisation n'est ni chiffré ni signé");
  await question.getByRole('button', { name: 'Appliquer le paquet' }).click();
  await expect(question).toHaveCount(0);
}

test.use({ viewport: { width: 1280, height: 900 } });

test('a package from one profile brings three conflicts to the other, settled one by one or put off', async ({ browser }, info) => {
  const maitre = await browser.newContext({ locale: 'fr-FR' });
  const autre = await browser.newContext({ locale: 'fr-FR' });
  try {
    const a = await maitre.newPage();
    const b = await autre.newPage();
    await initialiser(a);
    await initialiser(b);
    await ecrireVersions(a, 'A');
    await ecrireVersions(b, 'B');

    await ouvrirEquipe(a);
    const telechargement = a.waitForEvent('download', { timeout: 10_000 });
    await a.getByRole('button', { name: 'Exporter paquet sync (.json)' }).click();
    const fichier = await telechargement;
    expect(fichier.suggestedFilename()).toMatch(/^sync-lvn-\d{13}\.json$/);
    await expect(message(a)).toHaveText(
      `Paquet de synchronisation exporté (incluant 0 suppression(s)). Fichier « ${fichier.suggestedFilename()} » téléchargé.`,
    );
    const chemin = info.outputPath('paquet-a.json');
    await fichier.saveAs(chemin);
    expect(readFileSync(chemin, 'utf8').split('\n')[1]).toBe('  "version_format": 1,');

    await ouvrirEquipe(b);
    await importer(b, chemin, 'Ce paquet va ajouter 0 fiche(s), en remplacer 0, en supprimer 0, et 3 conflit(s) seront à arbitrer.');
    await expect(message(b)).toHaveText('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 3 conflit(s) à arbitrer.');
    const dialogue = modale(b);
    await expect(dialogue.getByRole('heading')).toHaveText('Conflit de synchronisation (3 restants)');
    await expect(dialogue).toContainText('Module : Contrats événements');
    await expect(dialogue).toContainText('Fiche conflit-aaaa');
    await expect(dialogue).toContainText('Conflit paquet local (.json)');
    await expect(dialogue.getByRole('columnheader')).toHaveText(['Champ', 'Ma version locale (v4)', 'Version distante / Maître (v4)']);
    const differente = dialogue.locator('tbody tr[data-differe="oui"]');
    await expect(differente).toHaveCount(1);
    await expect(differente.locator('th, td')).toHaveText(['Mariés / Famille', 'Famille 1 (B)', 'Famille 1 (A)']);
    await expect(dialogue.getByRole('button', { name: 'Garder ma version locale' })).toBeFocused();

    for (const theme of ['clair', 'sombre']) {
      await b.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      const axe = await new AxeBuilder({ page: b }).include('[data-testid="modal-conflits-sync"]').analyze();
      expect(axe.violations.map((v) => `${theme} ${v.id}: ${v.nodes.map((n) => n.target).join(' | ')}`)).toEqual([]);
      for (const largeur of [390, 800, 1280]) {
        await b.setViewportSize({ width: largeur, height: largeur === 390 ? 844 : 900 });
        await b.screenshot({ path: info.outputPath(`conflit-${largeur}-${theme}.png`) });
      }
    }
    await b.evaluate(() => document.documentElement.setAttribute('data-theme', 'clair'));
    await b.setViewportSize({ width: 1280, height: 900 });

    await dialogue.getByRole('button', { name: 'Prendre la version distante' }).click();
    await expect(dialogue.getByRole('heading')).toHaveText('Conflit de synchronisation (2 restants)');
    await expect(message(b)).toHaveText('Conflit résolu sur conflit-aa (version distante appliquée).');
    const stockees = await lireTable<Record<string, unknown>>(b, T);
    const reglee = stockees.find((f) => f.id === IDS[0]);
    expect(reglee).toMatchObject({ version_enregistrement: 5, nom_client: 'Famille 1 (A)' });
    expect(reglee?.op_uuid).not.toMatch(/^[AB]-/);
    const journal = await lireTable<{ action: string; cible: string; details: string }>(b, 'journal');
    expect(journal.filter((e) => e.action.startsWith('CONFLIT_')).map((e) => `${e.action} ${e.cible} ${e.details}`)).toEqual([
      `CONFLIT_RESOLU_DISTANT ${T}:${IDS[0]} version=5`,
    ]);

    await dialogue.getByRole('button', { name: 'Reporter' }).click();
    await expect(modale(b)).toHaveCount(0);
    expect((await lireTable<Record<string, unknown>>(b, T)).filter((f) => f.version_enregistrement === 4)).toHaveLength(2);

    // Importing the same package again finds the two put-off conflicts again.
    await importer(b, chemin, 'et 2 conflit(s) seront à arbitrer.');
    await expect(modale(b).getByRole('heading')).toHaveText('Conflit de synchronisation (2 restants)');
  } finally {
    await maitre.close();
    await autre.close();
  }
});

test('the hand-written package is imported as written', async ({ page }) => {
  await initialiser(page);
  await ouvrirEquipe(page);
  await importer(page, MANUEL, 'Ce paquet va ajouter 5 fiche(s), en remplacer 0, en supprimer 0, et 0 conflit(s) seront à arbitrer.');
  await expect(message(page)).toHaveText('Synchronisation : 5 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
  const attendues = JSON.parse(readFileSync(MANUEL, 'utf8')).tables[T];
  const stockees = await lireTable<Record<string, unknown>>(page, T);
  expect(stockees.sort((x, y) => String(x.id).localeCompare(String(y.id)))).toEqual(
    [...attendues].sort((x, y) => String(x.id).localeCompare(String(y.id))),
  );
  await expect(page.getByRole('dialog')).toHaveCount(0);
});

test('a package is applied only after the user agrees', async ({ page }) => {
  await initialiser(page);
  await ouvrirEquipe(page);
  await importer(page, MANUEL);
  const question = page.getByTestId('apercu-import-paquet');
  await expect(question).toContainText('Ce paquet va ajouter 5 fiche(s)');
  await question.getByRole('button', { name: 'Annuler' }).click();
  await expect(question).toHaveCount(0);
  expect(await lireTable(page, T)).toEqual([]);
});

test('a file that is not a package is refused and changes nothing', async ({ page }, info) => {
  await initialiser(page);
  await ouvrirEquipe(page);
  const faux = info.outputPath('faux.json');
  writeFileSync(faux, JSON.stringify({ tables: { [T]: [{ id: 'a' }, [1, 2]] } }));
  await importer(page, faux);
  await expect(message(page)).toHaveText('Fichier de synchronisation invalide.');
  expect(await lireTable(page, T)).toEqual([]);
});
