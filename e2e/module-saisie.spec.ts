// The module screen's finer controls: the alignment mode and its stored preferences, the calendar
// panel of the date input, the back-request order on a tablet, and training from the form.
import { expect, test } from '@playwright/test';
import { compte, demarrerAvecExemples } from './module-outils';

test.describe('desktop', () => {
  test.use({ viewport: { width: 1280, height: 900 } });

  test('alignment mode: target, cell and column choices, count, density, reset', async ({ page }) => {
    await demarrerAvecExemples(page, 'module1');
    const bouton = page.getByTestId('alignement-cellules-module1');
    await expect(bouton).toHaveText('Alignement');
    await bouton.click();
    const barre = page.getByTestId('barre-alignement-cellules');
    // Switched on without a target: the first listed record's first column, scope cell.
    await expect(page.getByTestId('align-cible-label')).toHaveText('Ligne 1 · N° contrat');
    await expect(page.getByTestId('align-portee-cellule')).toHaveAttribute('aria-pressed', 'true');
    await page.getByTestId('align-h-right').click();
    const premiere = page.getByTestId('liste-module1').locator('tbody tr').first().locator('td[data-cell-key$="::numero_contrat"]');
    await expect(premiere).toHaveAttribute('data-align-h', 'right');
    await expect(bouton).toHaveText('Alignement (1)');

    // A header click in alignment mode targets the header with the scope column.
    await page.getByTestId('liste-module1').locator('th[data-col-key="nom_client"]').click();
    await expect(page.getByTestId('align-cible-label')).toHaveText('En-tête · Mariés / Famille');
    await expect(page.getByTestId('align-portee-colonne')).toHaveAttribute('aria-pressed', 'true');
    await page.getByTestId('align-v-top').click();
    await expect(page.getByTestId('liste-module1').locator('td[data-cell-key$="::nom_client"]').first()).toHaveAttribute('data-align-v', 'top');
    await expect(bouton).toHaveText('Alignement (2)');
    const stocke = await page.evaluate(() => JSON.parse(localStorage.getItem('zerpal-table-align-v1') ?? '{}'));
    expect(stocke.module1.colonnes.nom_client).toEqual({ v: 'top' });

    await page.getByTestId('align-reset').click();
    await expect(bouton).toHaveText('Alignement');
    await expect(premiere).toHaveAttribute('data-align-h', 'center');
    await expect(barre).toBeVisible();
    await bouton.click();
    await expect(barre).toHaveCount(0);
  });

  test('calendar panel: decade jumps, month and year lists, a day, Aujourd\'hui, Escape', async ({ page }) => {
    await demarrerAvecExemples(page, 'module1');
    await page.getByTestId('ajouter-module1').click();
    const champ = page.getByTestId('champ-date_livraison');
    await champ.fill('');
    await champ.pressSequentially('15062030');
    await expect(champ).toHaveValue('15/06/2030');
    await page.getByTestId('calendrier-date_livraison').click();
    const panneau = page.getByTestId('calendrier-popover-date_livraison');
    await expect(panneau).toBeVisible();
    await expect(page.getByTestId('cal-mois-date_livraison')).toHaveValue('5');
    await expect(page.getByTestId('cal-annee-date_livraison')).toHaveValue('2030');
    await expect(panneau.getByRole('button', { name: '15', exact: true })).toHaveAttribute('aria-pressed', 'true');
    await page.getByTestId('cal-decennie-moins-date_livraison').click();
    await expect(page.getByTestId('cal-annee-date_livraison')).toHaveValue('2020');
    await page.getByTestId('cal-decennie-plus-date_livraison').click();
    await page.getByTestId('cal-decennie-plus-date_livraison').click();
    await page.getByTestId('cal-decennie-plus-date_livraison').click();
    await expect(page.getByTestId('cal-annee-date_livraison')).toHaveValue('2050');
    await page.getByTestId('cal-annee-date_livraison').selectOption('2028');
    await page.getByTestId('cal-mois-date_livraison').selectOption('1');
    await panneau.getByRole('button', { name: '29', exact: true }).click();
    await expect(panneau).toHaveCount(0);
    await expect(champ).toHaveValue('29/02/2028');
    await expect(page.getByTestId('erreur-date-date_livraison')).toHaveCount(0);

    await page.getByTestId('calendrier-date_livraison').click();
    await page.keyboard.press('Escape');
    await expect(panneau).toHaveCount(0);
    await page.getByTestId('calendrier-date_livraison').click();
    await page.getByRole('heading', { name: 'Enregistrer — Prestation photo' }).click();
    await expect(panneau).toHaveCount(0);
    await page.getByTestId('calendrier-date_livraison').click();
    await panneau.getByRole('button', { name: "Aujourd'hui" }).click();
    const aujourdhui = await page.evaluate(() => {
      const d = new Date();
      return `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
    });
    await expect(champ).toHaveValue(aujourdhui);

    // Early checks while typing, and the required check on leaving.
    await champ.fill('');
    await champ.pressSequentially('32');
    await expect(page.getByTestId('erreur-date-date_livraison')).toHaveText('Le jour doit être compris entre 01 et 31.');
    await champ.fill('');
    await champ.pressSequentially('1513');
    await expect(page.getByTestId('erreur-date-date_livraison')).toHaveText('Le mois doit être compris entre 01 et 12.');
    await champ.fill('');
    await champ.blur();
    await expect(page.getByTestId('erreur-date-date_livraison')).toHaveText('La date est obligatoire (format JJ/MM/AAAA).');
  });

  test('"S\'entraîner sur ce formulaire" opens the module in training mode, apart from real records', async ({ page }) => {
    await demarrerAvecExemples(page, 'module2');
    await page.getByTestId('ajouter-module2').click();
    await page.getByRole('button', { name: "S'entraîner sur ce formulaire" }).click();
    await expect(page.getByText('Mode formation — Données fictives isolées')).toBeVisible();
    await expect(compte(page)).toHaveText('0 élément');
    await expect(page.getByText('Aucun élément enregistré dans Grille des forfaits photo, albums luxe, tirages encadrés et options lumière.')).toBeVisible();
    await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
    await expect(compte(page)).toHaveText('3 éléments (exemples)');
  });
});

test.describe('tablet', () => {
  test.use({ viewport: { width: 800, height: 1000 } });

  test('back requests close the module screen\'s own layers first', async ({ page }) => {
    await demarrerAvecExemples(page, 'module3');
    const retour = page.getByTestId('btn-retour-header');
    // The sheet closes to the list.
    await page.getByRole('button', { name: 'Ouvrir' }).first().click();
    await expect(page.getByTestId('fiche-module3')).toBeVisible();
    await retour.click();
    await expect(page.getByTestId('liste-module3')).toBeVisible();
    // A dirty form: the module's own dialog, not the shell's; a second back closes the dialog.
    await page.getByTestId('ajouter-module3').click();
    await page.getByTestId('champ-designation_materiel').fill('Trépied carbone');
    await retour.click();
    await expect(page.getByTestId('modal-protection-saisie')).toBeVisible();
    await expect(page.getByTestId('modal-protection-nav')).toHaveCount(0);
    // The dialog covers the header: the next back request arrives as the button's event.
    await retour.dispatchEvent('click');
    await expect(page.getByTestId('modal-protection-saisie')).toHaveCount(0);
    await expect(page.getByTestId('champ-designation_materiel')).toHaveValue('Trépied carbone');
    // The delete confirmation closes before the sheet; Escape closes a dialog too.
    await page.getByTestId('btn-retour-header').click();
    await page.keyboard.press('Escape');
    await expect(page.getByTestId('modal-protection-saisie')).toHaveCount(0);
    await page.getByTestId('btn-retour-header').click();
    await page.getByTestId('btn-abandonner-saisie').click();
    await page.getByRole('button', { name: 'Ouvrir' }).first().click();
    await page.getByTestId('supprimer-fiche-module3').click();
    await expect(page.getByRole('alertdialog')).toContainText('cette fiche (Équipement photo)');
    await retour.dispatchEvent('click');
    await expect(page.getByRole('alertdialog')).toHaveCount(0);
    await expect(page.getByTestId('fiche-module3')).toBeVisible();
    await retour.click();
    await expect(page.getByTestId('liste-module3')).toBeVisible();
    // With nothing of its own open, the screen lets the shell go back home.
    await retour.click();
    await expect(page.getByTestId('accueil')).toBeVisible();
  });
});

test.describe('accessibility', () => {
  test.use({ viewport: { width: 1280, height: 900 } });

  test('list, form and sheet have no serious axe violation, in both themes', async ({ page }) => {
    const AxeBuilder = (await import('@axe-core/playwright')).default;
    const graves = async () => {
      const r = await new AxeBuilder({ page }).include('[data-testid^="module-"]').analyze();
      return r.violations
        .filter((v) => v.impact === 'critical' || v.impact === 'serious')
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    };
    await demarrerAvecExemples(page, 'module1');
    for (const theme of ['clair', 'sombre']) {
      if (theme === 'sombre') await page.getByTestId('bouton-theme').click();
      await expect(page.locator('html')).toHaveAttribute('data-theme', theme);
      await page.getByTestId('alignement-cellules-module1').click();
      expect(await graves()).toEqual([]);
      await page.getByTestId('alignement-cellules-module1').click();
      await page.getByTestId('ajouter-module1').click();
      expect(await graves()).toEqual([]);
      await page.getByRole('button', { name: 'Retour à la liste' }).click();
      await page.getByRole('button', { name: 'Ouvrir' }).first().click();
      expect(await graves()).toEqual([]);
      await page.getByRole('button', { name: 'Retour à la liste' }).click();
    }
  });
});
