// The training screen: practice in training mode, a marked evaluation, the certificate downloaded,
// the diploma once every module is passed; layouts and accessibility.
import { readFileSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import AxeBuilder from '@axe-core/playwright';
import { choisirTheme, initialiser } from './shell-outils';
import { BASE_DONNEES } from './module-outils';

const MODULE1 = {
  nom: 'Contrats événements (mariages, dots, baptêmes), acomptes et livraisons',
  bonnes: [
    'Prestation photo',
    'N° contrat',
    'Contrat officiel de couverture photo mariage / baptême et reçu A4',
    "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
    "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
  ],
  mauvaise: ['Un compte cloud distant', 'Clé API distante', 'Aucun document', 'Sur un serveur externe sur Internet', 'Attendre une connexion Internet obligatoire'],
};

async function ouvrirFormation(page: Page, telephone = false): Promise<void> {
  if (telephone) {
    await page.getByTestId('btn-nav-plus').click();
    await page.getByTestId('drawer-plus').getByRole('button', { name: 'Formation' }).click();
  } else {
    await page.getByTestId('nav-formation').click();
  }
  await expect(page.getByRole('heading', { name: 'Formation officielle — ZERPAL Lumivane Pro', level: 1 })).toBeVisible();
}

/** Answers the open evaluation with the first `n` questions right, then submits. */
async function repondre(page: Page, n: number): Promise<void> {
  const form = page.getByTestId('formulaire-evaluation');
  for (let i = 0; i < 5; i++) {
    const groupe = form.getByRole('group', { name: new RegExp(`^Question ${i + 1}/5 — `) });
    await groupe.getByLabel(i < n ? MODULE1.bonnes[i] : MODULE1.mauvaise[i], { exact: true }).check();
  }
  await form.getByRole('button', { name: 'Corriger et noter (/20)' }).click();
}

const carte = (page: Page, id: string) => page.getByTestId(`formation-${id}`);
const message = (page: Page) => page.getByTestId('message-formation');

test.use({ viewport: { width: 1280, height: 900 } });

test('practice, a pass at 16, the certificate, a weaker attempt, then the diploma', async ({ page }) => {
  test.setTimeout(120_000);
  await initialiser(page);
  await ouvrirFormation(page);
  await expect(page.getByTestId('progression-formation')).toContainText('· Progression : 0 module(s) réussi(s) sur 5 (seuil de réussite : 14/20).');
  await expect(carte(page, 'module1')).toContainText("Fiches d'entraînement créées : 0 · Note : À évaluer");
  await expect(carte(page, 'module1').getByText('À commencer')).toBeVisible();
  await expect(page.getByTestId('carte-diplome')).toHaveCount(0);

  // Practice: the module opens in training mode; a record made there is counted on the card.
  await carte(page, 'module1').getByRole('button', { name: "S'entraîner en mode formation" }).click();
  await expect(page.getByText('Mode formation — Données fictives isolées')).toBeVisible();
  await page.evaluate(async (base) => {
    await new Promise<void>((ok, ko) => {
      const o = indexedDB.open(base);
      o.onerror = () => ko(o.error);
      o.onsuccess = () => {
        const tx = o.result.transaction('prestations_mariages', 'readwrite');
        tx.objectStore('prestations_mariages').put({ id: 'f1', est_formation: true, est_exemple: false, numero_contrat: 'PRE-F' });
        tx.oncomplete = () => { o.result.close(); ok(); };
      };
    });
  }, BASE_DONNEES);
  await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
  await ouvrirFormation(page);
  await expect(carte(page, 'module1')).toContainText("Fiches d'entraînement créées : 1 · Note : À évaluer");

  // An incomplete evaluation stores nothing.
  await carte(page, 'module1').getByRole('button', { name: "Passer l'évaluation (/20)" }).click();
  await expect(page.getByRole('heading', { name: `Évaluation vérifiée — ${MODULE1.nom} (notée sur 20)` })).toBeVisible();
  await page.getByRole('button', { name: 'Corriger et noter (/20)' }).click();
  await expect(message(page)).toHaveText(/Répondez à l'ensemble des 5 questions avant de valider votre évaluation\./);
  await expect(carte(page, 'module1')).toContainText('Note : À évaluer');

  // Four right answers: 16/20, passed.
  await repondre(page, 4);
  await expect(message(page)).toContainText(`Évaluation réussie pour « ${MODULE1.nom} » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !`);
  await expect(page.getByTestId('formulaire-evaluation')).toHaveCount(0);
  await expect(carte(page, 'module1')).toContainText('Note : 16/20');
  await expect(carte(page, 'module1').getByText('Réussi', { exact: true })).toBeVisible();
  await expect(page.getByTestId('progression-formation')).toContainText('Progression : 1 module(s) réussi(s) sur 5');
  const [stocke] = await lireFormation(page);
  expect(stocke).toMatchObject({ module_id: 'module1', etat: 'reussi', note: 16 });
  expect(stocke.reference).toMatch(/^CERT-LVN-MODULE1-\d{4}$/);

  // The certificate: previewed, then downloaded under its reference.
  await carte(page, 'module1').getByRole('button', { name: 'Certificat officiel' }).click();
  const apercu = page.getByTestId('apercu-titre');
  await expect(apercu.getByRole('heading', { name: 'Certificat de réussite ZERPAL' })).toBeVisible();
  await expect(apercu).toContainText('CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE');
  await expect(apercu).toContainText(`Réf. : ${stocke.reference}`);
  await expect(apercu).toContainText(`${MODULE1.nom} — Note 16/20`);
  const attente = page.waitForEvent('download', { timeout: 30_000 });
  await apercu.getByRole('button', { name: 'Télécharger en PDF officiel' }).click();
  const telechargement = await attente;
  expect(telechargement.suggestedFilename()).toBe(`Certificat-ZERPAL-${stocke.reference}.pdf`);
  expect(readFileSync(await telechargement.path()).subarray(0, 5).toString()).toBe('%PDF-');
  await expect(page.getByTestId('message-titre')).toContainText(`Fichier « Certificat-ZERPAL-${stocke.reference}.pdf » téléchargé.`);
  await apercu.getByRole('button', { name: 'Fermer' }).click();
  await expect(apercu).toHaveCount(0);

  // A weaker attempt: its own mark in the message, the best one kept.
  await carte(page, 'module1').getByRole('button', { name: "Passer l'évaluation (/20)" }).click();
  await repondre(page, 3);
  await expect(message(page)).toContainText('Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.');
  await expect(carte(page, 'module1')).toContainText('Note : 16/20');
  await expect(carte(page, 'module1').getByText('Réussi', { exact: true })).toBeVisible();
  expect((await lireFormation(page))[0].reference).toBe(stocke.reference);
  await message(page).getByRole('button', { name: 'Fermer' }).click();
  await expect(message(page)).toHaveCount(0);

  // The four other modules passed by the same learner: the diploma card appears.
  await page.evaluate(async ({ base, modele }) => {
    await new Promise<void>((ok, ko) => {
      const o = indexedDB.open(base);
      o.onerror = () => ko(o.error);
      o.onsuccess = () => {
        const tx = o.result.transaction('formation', 'readwrite');
        for (const id of ['module2', 'module3', 'module4', 'module5']) {
          tx.objectStore('formation').put({ ...modele, id: `${modele.apprenant_id}::${id}`, module_id: id, note: 20, reference: `CERT-LVN-${id.toUpperCase()}-0001` });
        }
        tx.oncomplete = () => { o.result.close(); ok(); };
      };
    });
  }, { base: BASE_DONNEES, modele: stocke });
  await page.getByTestId('nav-aide').click();
  await ouvrirFormation(page);
  await expect(page.getByTestId('progression-formation')).toContainText('Progression : 5 module(s) réussi(s) sur 5');
  const diplome = page.getByTestId('carte-diplome');
  await expect(diplome).toContainText('Diplôme officiel ZERPAL de fin de formation acquis');
  await expect(diplome).toContainText('Tous les 5 modules ont atteint le seuil de 14/20.');
  await diplome.getByRole('button', { name: 'Ouvrir le diplôme officiel ZERPAL' }).click();
  await expect(apercu.getByRole('heading', { name: 'Diplôme officiel ZERPAL', exact: true })).toBeVisible();
  await expect(apercu).toContainText(/Réf\. : DIPL-LVN-\d{4}/);
  await expect(apercu).toContainText('Intégralité des 5 modules métier');
  const attenteDiplome = page.waitForEvent('download', { timeout: 30_000 });
  await apercu.getByRole('button', { name: 'Télécharger en PDF officiel' }).click();
  expect((await attenteDiplome).suggestedFilename()).toMatch(/^Diplome-ZERPAL-DIPL-LVN-\d{4}\.pdf$/);
  await sansViolationGrave(page, '[data-testid="apercu-titre"]');
});

interface Resultat { id: string; apprenant_id: string; module_id: string; etat: string; note: number; reference: string }

async function lireFormation(page: Page): Promise<Resultat[]> {
  return page.evaluate(async (base) => new Promise<Resultat[]>((ok, ko) => {
    const o = indexedDB.open(base);
    o.onerror = () => ko(o.error);
    o.onsuccess = () => {
      const r = o.result.transaction('formation').objectStore('formation').getAll();
      r.onsuccess = () => { o.result.close(); ok(r.result as Resultat[]); };
    };
  }), BASE_DONNEES);
}

async function sansViolationGrave(page: Page, zone: string): Promise<void> {
  const r = await new AxeBuilder({ page }).include(zone).analyze();
  const graves = r.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
  expect(graves.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
}

for (const largeur of [390, 800, 1280]) {
  test(`training screen at ${largeur} px: no serious accessibility fault in either theme, nothing wider than the screen`, async ({ page }) => {
    test.setTimeout(120_000);
    await page.setViewportSize({ width: largeur, height: 900 });
    await initialiser(page);
    await ouvrirFormation(page, largeur === 390);
    await carte(page, 'module1').getByRole('button', { name: "Passer l'évaluation (/20)" }).click();
    await repondre(page, 5);
    await carte(page, 'module2').getByRole('button', { name: "Passer l'évaluation (/20)" }).click();
    await expect(page.getByTestId('formulaire-evaluation')).toBeVisible();
    for (const theme of ['clair', 'sombre'] as const) {
      await choisirTheme(page, theme, largeur === 390);
      await sansViolationGrave(page, '[data-testid="ecran-formation"]');
      await page.screenshot({ path: test.info().outputPath(`formation-${largeur}-${theme}.png`), fullPage: true });
    }
    await page.getByRole('button', { name: 'Annuler' }).click();
    await carte(page, 'module1').getByRole('button', { name: 'Certificat officiel' }).click();
    await expect(page.getByTestId('apercu-titre')).toBeVisible();
    await page.screenshot({ path: test.info().outputPath(`certificat-${largeur}.png`) });
    const debord = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    expect(debord).toBeLessThanOrEqual(0);
  });
}
