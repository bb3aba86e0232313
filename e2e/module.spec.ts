// The module screen in a browser on the main device: create, edit, delete (journal and
// tombstones), the form's draft and unsaved-changes guard, a reader's view, the phone list with
// its totals line, and CSV export then import.
import { readFileSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import { ajouterCompte, deverrouiller, verrouiller } from './shell-outils';
import { compte, demarrerAvecExemples, initialiserAvecExemples, lireTable, lireTombstones, ouvrirModule } from './module-outils';

test.use({ viewport: { width: 1280, height: 900 } });

async function nouveauContrat(page: Page, nom: string): Promise<void> {
  await page.getByTestId('ajouter-module1').click();
  await page.getByTestId('champ-nom_client').fill(nom);
  await page.getByTestId('champ-lieu_ceremonie').fill('Basilique Sainte-Anne');
  await page.getByTestId('champ-quantite').fill('2');
  await page.getByTestId('champ-prix_unitaire').fill('35000');
  // Computed at once, in the money format.
  await expect(page.getByTestId('champ-montant_total')).toHaveValue('70 000 FCFA');
  await page.getByTestId('champ-montant_verse').fill('10000');
  await expect(page.getByTestId('champ-reste_a_payer')).toHaveValue('60 000 FCFA');
  await page.getByTestId('bouton-enregistrer').click();
}

test('create, edit (version + 1) and delete three records: one journal entry, three tombstones', async ({ page }) => {
  await demarrerAvecExemples(page, 'module1');
  await expect(compte(page)).toHaveText('3 éléments (exemples)');

  // A negative amount and an impossible date are refused on save, nothing is written.
  await page.getByTestId('ajouter-module1').click();
  await expect(page.getByRole('heading', { name: 'Enregistrer — Prestation photo' })).toBeVisible();
  await page.getByTestId('champ-date_evenement').fill('');
  await page.getByTestId('champ-date_evenement').pressSequentially('31022026');
  await expect(page.getByTestId('champ-date_evenement')).toHaveValue('31/02/2026');
  await expect(page.getByTestId('erreur-date-date_evenement')).toHaveText("La date 31/02/2026 n'existe pas dans le calendrier.");
  await page.getByTestId('champ-montant_verse').fill('-5');
  await page.getByTestId('bouton-enregistrer').click();
  await expect(page.getByTestId('erreur-montant_verse')).toHaveText('Le champ « Acompte / Encaissé » ne peut pas être négatif.');
  await expect(page.getByTestId('erreur-nom_client')).toHaveText('Le champ « Mariés / Famille » est obligatoire.');
  await expect(page.getByTestId('erreur-date-date_evenement')).toHaveText("La date 31/02/2026 n'existe pas dans le calendrier.");
  expect(await lireTable(page, 'prestations_mariages')).toHaveLength(3);
  await page.getByTestId('champ-date_evenement').fill('2026-11-20');
  await expect(page.getByTestId('champ-date_evenement')).toHaveValue('20/11/2026');
  await page.getByRole('button', { name: 'Retour à la liste' }).click();
  await page.getByTestId('btn-abandonner-saisie').click();

  await nouveauContrat(page, 'Famille Mavoungou');
  await expect(page.getByTestId('message-info-module')).toContainText('Enregistrement créé avec succès.');
  await expect(compte(page)).toHaveText('4 éléments');
  // One ordinary record listed: the indicators leave the examples out.
  await expect(page.locator('.zerpal-indicateur').first()).toContainText('70 000 FCFA');

  // Edit: the version goes from 1 to 2 and the record stops being an example.
  await page.getByTestId('recherche-module1').fill('mavoungou');
  await expect(compte(page)).toHaveText('1 élément');
  await page.getByTestId('modifier-ligne-module1').click();
  await expect(page.getByRole('heading', { name: 'Modifier — Prestation photo' })).toBeVisible();
  await page.getByTestId('champ-lieu_ceremonie').fill('Paroisse Saint-Esprit');
  await page.getByRole('button', { name: 'Mettre à jour' }).click();
  await expect(page.getByTestId('message-info-module')).toContainText('Modifications enregistrées.');
  // The list state was kept: the search is still there.
  await expect(page.getByTestId('recherche-module1')).toHaveValue('mavoungou');
  await page.getByRole('button', { name: 'Ouvrir' }).click();
  await expect(page.getByTestId('fiche-module1')).toContainText('Version 2');
  await expect(page.getByTestId('fiche-module1')).toContainText('Paroisse Saint-Esprit');
  await page.getByRole('button', { name: 'Retour à la liste' }).click();
  const [stocke] = (await lireTable(page, 'prestations_mariages')).filter((f) => f.nom_client === 'Famille Mavoungou');
  expect(stocke).toMatchObject({ version_enregistrement: 2, est_exemple: false, montant_total: 70000, reste_a_payer: 60000 });

  // Select the three examples (the new contract took the abandoned draft's date, 20/11/2026, so
  // it sorts last), then hide two of them with a search: all three are still deleted.
  await page.getByTestId('recherche-module1').fill('');
  await expect(compte(page)).toHaveText('4 éléments');
  const cases = page.getByTestId('liste-module1').locator('tbody input[type="checkbox"]');
  for (const i of [0, 1, 2]) await cases.nth(i).check();
  await page.getByTestId('recherche-module1').fill('grace');
  await expect(compte(page)).toHaveText('1 élément (exemples)');
  await expect(page.getByRole('button', { name: 'Supprimer (3)' })).toBeVisible();
  const journalAvant = (await lireTable(page, 'journal')).length;
  await page.getByRole('button', { name: 'Supprimer (3)' }).click();
  await expect(page.getByRole('alertdialog')).toContainText('Voulez-vous supprimer définitivement 3 élément(s) sélectionné(s) ?');
  await page.getByTestId('confirmer-suppression').click();
  await expect(page.getByTestId('message-info-module')).toContainText('3 élément(s) supprimé(s) définitivement.');
  await page.getByTestId('recherche-module1').fill('');
  await expect(compte(page)).toHaveText('1 élément');
  await expect(page.getByTestId('liste-module1')).toContainText('Famille Mavoungou');

  const journal = await lireTable<{ action: string; cible: string; details: string }>(page, 'journal');
  const nouvelles = journal.length - journalAvant;
  expect(nouvelles).toBe(1);
  expect(journal.filter((e) => e.action === 'SUPPRESSION_GROUPEE')).toEqual([
    expect.objectContaining({ cible: 'prestations_mariages', details: 'nb=3' }),
  ]);
  const tombstones = await lireTombstones(page);
  expect(tombstones).toHaveLength(3);
  expect(tombstones.every((t) => t.table === 'prestations_mariages' && t.deleted_by === 'proprietaire')).toBe(true);
});

test('the draft survives "Abandonner"; the unsaved-changes dialog keeps or saves the form', async ({ page }) => {
  await demarrerAvecExemples(page, 'module5');
  await page.getByTestId('ajouter-module5').click();
  const numero = await page.getByTestId('champ-numero_piece').inputValue();
  expect(numero).toMatch(/^CAI-\d{4}-\d{4}$/);
  await page.getByTestId('champ-libelle_operation').fill('Location softbox octogonale');

  // "Annuler" with changes: the dialog; "Continuer la saisie" keeps the form as it was.
  await page.getByRole('button', { name: 'Annuler', exact: true }).click();
  const dialogue = page.getByTestId('modal-protection-saisie');
  await expect(dialogue).toContainText('Modifications non enregistrées');
  await expect(dialogue.getByRole('button')).toHaveText(['Continuer la saisie', 'Abandonner', 'Enregistrer']);
  await page.getByTestId('btn-continuer-saisie').click();
  await expect(dialogue).toHaveCount(0);
  await expect(page.getByTestId('champ-libelle_operation')).toHaveValue('Location softbox octogonale');

  // "Abandonner" returns to the list; the next "+" starts from the draft, same number.
  await page.getByRole('button', { name: 'Annuler', exact: true }).click();
  await page.getByTestId('btn-abandonner-saisie').click();
  await expect(page.getByTestId('liste-module5')).toBeVisible();
  await page.getByTestId('ajouter-module5').click();
  await expect(page.getByTestId('champ-libelle_operation')).toHaveValue('Location softbox octogonale');
  await expect(page.getByTestId('champ-numero_piece')).toHaveValue(numero);

  // The shell's navigation is guarded too while the form is dirty.
  await page.getByTestId('champ-montant').fill('15000');
  await page.getByTestId('nav-module1').click();
  await expect(page.getByTestId('modal-protection-nav')).toBeVisible();
  await expect(page.getByTestId('modal-protection-nav').getByRole('button')).toHaveText(['Continuer la saisie', 'Quitter sans enregistrer']);
  await page.getByRole('button', { name: 'Continuer la saisie' }).click();
  await expect(page.getByTestId('champ-montant')).toHaveValue('15 000');

  // "Enregistrer" in the dialog saves and returns to the list; the draft is gone.
  await page.getByRole('button', { name: 'Retour à la liste' }).click();
  await page.getByTestId('btn-enregistrer-quitter').click();
  await expect(page.getByTestId('message-info-module')).toContainText('Enregistrement créé avec succès.');
  await expect(compte(page)).toHaveText('4 éléments');
  expect(await page.evaluate(() => localStorage.getItem('zerpal-draft-module5-op'))).toBeNull();
  await page.getByTestId('ajouter-module5').click();
  await expect(page.getByTestId('champ-libelle_operation')).toHaveValue('');
});

test("a reader lists, searches and exports but cannot write", async ({ page }) => {
  await demarrerAvecExemples(page, 'module1');
  await ajouterCompte(page, { id: 'ffffffff-0000-4000-8000-0000000000a1', identifiant: 'lea', role: 'lecteur', pin: '222222' });
  await verrouiller(page);
  await deverrouiller(page, 'lea', '222222');
  await expect(page.getByTestId('accueil')).toBeVisible();
  await ouvrirModule(page, 'module1');
  await expect(compte(page)).toHaveText('3 éléments (exemples) · Lecture seule');
  for (const absent of ['ajouter-module1', 'csv-import-module1', 'modifier-ligne-module1']) {
    await expect(page.getByTestId(absent)).toHaveCount(0);
  }
  await expect(page.getByTestId('csv-export-module1')).toBeEnabled();
  await page.getByTestId('recherche-module1').fill('mtn');
  await expect(compte(page)).toHaveText('1 élément (exemples) · Lecture seule');
  await page.getByRole('button', { name: 'Ouvrir' }).click();
  await expect(page.getByTestId('fiche-module1')).toBeVisible();
  await expect(page.getByTestId('modifier-fiche-module1')).toHaveCount(0);
  await expect(page.getByTestId('supprimer-fiche-module1')).toHaveCount(0);
  await page.getByRole('button', { name: 'WhatsApp' }).click();
  await expect(page.getByTestId('message-info-module')).toContainText('WhatsApp ouvert avec le récapitulatif de la fiche.');
});

test("a contact's WhatsApp summary goes to the contact's own number; the message comes into view and goes with the screen", async ({ page }) => {
  // No network here: the click-to-chat page answers locally, only its address matters.
  await page.context().route('https://wa.me/**', (r) => r.fulfill({ contentType: 'text/html', body: '<title>WhatsApp</title>' }));
  await demarrerAvecExemples(page, 'module4');
  await page.setViewportSize({ width: 1280, height: 420 });
  await page.getByRole('button', { name: 'Ouvrir' }).first().click();
  const telephone = await page.getByTestId('fiche-module4').locator('dt:text-is("WhatsApp / Tél.") + dd').textContent();
  const fenetre = page.waitForEvent('popup');
  await page.getByRole('button', { name: 'WhatsApp' }).click();
  const lien = new URL((await fenetre).url());
  expect(lien.origin + lien.pathname).toBe(`https://wa.me/${(telephone ?? '').replace(/\D/g, '')}`);
  expect(lien.pathname).not.toBe('/242060000000');
  expect(lien.searchParams.get('text')).toMatch(/^\*.* — Fiche contact\*\n- /);
  const message = page.getByTestId('message-info-module');
  await expect(message).toContainText('WhatsApp ouvert avec le récapitulatif de la fiche.');
  await expect(message).toBeInViewport();

  await page.setViewportSize({ width: 1280, height: 900 });
  await ouvrirModule(page, 'module1');
  await expect(page.getByTestId('message-info-module')).toHaveCount(0);
  await ouvrirModule(page, 'module4');
  await expect(page.getByTestId('message-info-module')).toHaveCount(0);
});

test('a double click on a column header makes it the alignment target without sorting', async ({ page }) => {
  await demarrerAvecExemples(page, 'module1');
  const trie = page.locator('th[aria-sort]');
  await expect(trie).toHaveAttribute('data-col-key', 'date_evenement');
  await expect(trie).toHaveAttribute('aria-sort', 'descending');
  const premiereColonne = async () =>
    page.getByTestId('liste-module1').locator('tbody tr td[data-cell-key$="::numero_contrat"]').allTextContents();
  const avant = await premiereColonne();
  await page.locator('th[data-col-key="numero_contrat"]').dblclick();
  await expect(page.getByTestId('align-cible-label')).toHaveText('En-tête · N° contrat');
  await expect(trie).toHaveAttribute('data-col-key', 'date_evenement');
  await expect(trie).toHaveAttribute('aria-sort', 'descending');
  expect(await premiereColonne()).toEqual(avant);
});

test('CSV: the exported file imports back as new records with recomputed totals', async ({ page }) => {
  await demarrerAvecExemples(page, 'module1');
  const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByTestId('csv-export-module1').click()]);
  expect(telechargement.suggestedFilename()).toMatch(/^module1-\d{2}-\d{2}-\d{4}\.csv$/);
  await expect(page.getByTestId('message-info-module')).toContainText('3 ligne(s) CSV exportée(s). ');
  const chemin = await telechargement.path();
  const texte = readFileSync(chemin, 'utf8');
  expect(texte.startsWith('\uFEFFN° contrat;Date événement;')).toBe(true);
  expect(texte.split('\r\n')).toHaveLength(4);

  await page.getByTestId('csv-import-module1').setInputFiles(chemin);
  await expect(page.getByTestId('message-info-module')).toContainText('3 ligne(s) importée(s) depuis le fichier CSV.');
  await expect(compte(page)).toHaveText('6 éléments');
  const fiches = await lireTable(page, 'prestations_mariages');
  const copies = fiches.filter((f) => f.est_exemple === false);
  expect(copies).toHaveLength(3);
  expect(copies.map((f) => f.montant_total).sort()).toEqual([120000, 180000, 350000]);
  expect(copies.every((f) => f.version_enregistrement === 1 && !String(f.id).startsWith('ex-'))).toBe(true);

  // A file that is not UTF-8 is refused with its message.
  await page.getByTestId('csv-import-module1').setInputFiles({ name: 'latin1.csv', mimeType: 'text/csv', buffer: Buffer.from([0x4e, 0xb0, 0x3b, 0x0a, 0xe9]) });
  await expect(page.getByTestId('message-info-module')).toContainText(
    "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.",
  );
});

test.describe('phone at 390 px', () => {
  test.use({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });

  test('three short columns, the totals line, the action sheet and the back order', async ({ page }) => {
    await initialiserAvecExemples(page);
    // The side bar does not exist on phones: the bottom bar opens the module.
    await page.getByTestId('barre-navigation-bas').getByRole('button', { name: 'Contrats & Events' }).click();
    const liste = page.getByTestId('liste-module1');
    await expect(liste.locator('thead th[data-col-key]')).toHaveText(['Réf.', 'Date ▼', 'Total contrat']);
    const totaux = page.getByTestId('ligne-totaux-module1');
    await expect(totaux).toContainText('Total (3)');
    await expect(totaux).toContainText('650 000 FCFA');
    await expect(liste.locator('tbody tr').first()).toContainText('EX');

    // Tools live in a drop-down panel.
    await expect(page.getByTestId('csv-export-module1')).toHaveCount(0);
    await page.getByTestId('btn-outils-mobile').click();
    await expect(page.getByTestId('csv-export-module1')).toBeVisible();
    await page.getByTestId('btn-outils-mobile').click();

    await page.getByTestId('btn-actions-ligne-module1').first().click();
    const menu = page.getByTestId('menu-actions-ligne-module1');
    await expect(menu).toContainText('LVN-EVT-001');
    await page.getByTestId('action-ouvrir-module1').click();
    await expect(page.getByTestId('fiche-module1')).toBeVisible();
    await expect(page.getByTestId('barre-contextuelle-module')).toContainText('Fiche · Prestation photo');
    await expect(page.getByTestId('barre-navigation-bas')).toHaveCount(0);
    await page.getByTestId('btn-fermer-vue-module').click();
    await expect(liste).toBeVisible();

    // Module 4 has no amount column: no totals line.
    await page.getByTestId('btn-nav-plus').click();
    await page.getByTestId('drawer-plus').getByRole('button', { name: /Répertoire clients/ }).click();
    await expect(page.getByTestId('liste-module4').locator('thead th[data-col-key]')).toHaveText(['Réf.', 'Nom / Famill ▲', 'Statut']);
    await expect(page.getByTestId('ligne-totaux-module4')).toHaveCount(0);
  });
});
