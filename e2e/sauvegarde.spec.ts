// Encrypted backups from the settings screen: export, change, restore; the dialog's refusals;
// accessibility and layout of the dialog.
import AxeBuilder from '@axe-core/playwright';
import { readFileSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import { BASE_DONNEES, initialiserAvecExemples, lireTable, lireTombstones } from './module-outils';
import { ajouterCompte, choisirTheme, initialiser } from './shell-outils';

const PHRASE = 'Phrase de l’atelier ';
const TABLES = ['prestations_mariages', 'forfaits_albums_photo', 'materiel_photo_lumiere', 'clients_equipe_photo', 'caisse_photographe'];

/** Writes a `meta` entry straight into the local database. */
async function ecrireMeta(page: Page, cle: string, valeur: unknown): Promise<void> {
  await page.evaluate(
    ({ base, cle, valeur }) =>
      new Promise<void>((resolve, reject) => {
        const ouverture = indexedDB.open(base);
        ouverture.onerror = () => reject(ouverture.error);
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction('meta', 'readwrite');
          tx.objectStore('meta').put({ cle, valeur });
          tx.oncomplete = () => {
            ouverture.result.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    { base: BASE_DONNEES, cle, valeur },
  );
}

interface EntreeMeta {
  cle: string;
  valeur: unknown;
}
const estMarque = (e: EntreeMeta) => e.cle.startsWith('marque_ecriture:');
const estTete = (e: EntreeMeta) => e.cle.startsWith('tete_liste:');
/** Without the store's own entries: write marks and list heads. */
const sansMarques = (entrees: EntreeMeta[]) => entrees.filter((e) => !estMarque(e) && !estTete(e));

async function lireTables(page: Page): Promise<Record<string, unknown[]>> {
  const r: Record<string, unknown[]> = {};
  for (const t of TABLES) r[t] = await lireTable(page, t);
  return r;
}

async function nommerStructure(page: Page, nom: string): Promise<void> {
  await page.getByLabel('Entreprise *').fill(nom);
  await page.getByRole('button', { name: "Enregistrer l'identité" }).click();
  await expect(page.getByTestId('message-parametres')).toContainText('Identité et préférences documentaires enregistrées.');
}

test.describe('at 1280 px', () => {
  test.use({ viewport: { width: 1280, height: 900 } });

  test('export, change the data, restore: records and settings come back, nothing else moves', async ({ page }) => {
    await initialiserAvecExemples(page);
    await ajouterCompte(page, { id: 'ffffffff-0000-4000-8000-0000000000a1', identifiant: 'awa', role: 'operateur', pin: '246810' });
    await ecrireMeta(page, 'invitations_equipe', [{ code: '004217', statut: 'active', identifiant: 'awa' }]);
    await page.getByTestId('bouton-parametres').click();
    await nommerStructure(page, 'Studio Avant');
    const sauvegardees = await lireTables(page);
    const message = page.getByTestId('message-parametres');

    // Export: a short passphrase is refused in the dialog; editing clears the error line.
    await page.getByTestId('exporter-sauvegarde').click();
    const dialogue = page.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' });
    await expect(dialogue.getByRole('heading', { name: 'Exporter une sauvegarde chiffrée' })).toBeVisible();
    await expect(dialogue.getByText('Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.')).toBeVisible();
    const phrase = dialogue.getByLabel('Phrase secrète *');
    await expect(phrase).toHaveAttribute('placeholder', '6 caractères minimum');
    await expect(phrase).toHaveAttribute('type', 'password');
    await phrase.fill('abcde');
    await dialogue.getByRole('button', { name: 'Chiffrer et enregistrer' }).click();
    await expect(dialogue.getByRole('alert')).toHaveText('La phrase secrète doit contenir au moins 6 caractères.');
    await phrase.fill(PHRASE);
    await expect(dialogue.getByRole('alert')).toHaveCount(0);
    // Every step the dialog shows while it works.
    await page.evaluate(() => {
      const w = window as unknown as { __etapes: string[] };
      w.__etapes = [];
      const ligne = document.querySelector('[data-testid="etape-sauvegarde"]')!;
      new MutationObserver(() => w.__etapes.push(ligne.textContent ?? '')).observe(ligne, { childList: true, subtree: true, characterData: true });
    });
    const [telechargement] = await Promise.all([
      page.waitForEvent('download', { timeout: 30_000 }),
      dialogue.getByRole('button', { name: 'Chiffrer et enregistrer' }).click(),
    ]);
    const nom = telechargement.suggestedFilename();
    const etapes = await page.evaluate(() => (window as unknown as { __etapes: string[] }).__etapes);
    expect(etapes.filter((e, i) => e && e !== etapes[i - 1])).toEqual([
      'Lecture des fiches…', 'Dérivation de la clé (600 000 itérations)…', 'Chiffrement AES-256-GCM…', 'Construction du fichier…', 'Enregistrement du fichier…',
    ]);
    expect(nom).toMatch(/^lvn-sauvegarde-\d{13}\.zerpal\.json$/);
    await expect(dialogue).toHaveCount(0);
    await expect(message.locator('span').first()).toHaveText(`Sauvegarde chiffrée AES-256-GCM créée. Fichier « ${nom} » téléchargé.`);
    const chemin = test.info().outputPath(nom);
    await telechargement.saveAs(chemin);
    const enveloppe = JSON.parse(readFileSync(chemin, 'utf-8')) as Record<string, unknown>;
    expect(Object.keys(enveloppe)).toEqual(['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);

    // Change the data: another name, the examples gone, one record deleted with its tombstone.
    await nommerStructure(page, 'Studio Après');
    await page.getByRole('button', { name: 'Effacer les exemples' }).click();
    await expect(message).toContainText('15 exemples supprimés');
    await ecrireMeta(page, 'tombstones_sync', [{ table: 'caisse_photographe', id: 'x1', deleted_at: '2026-12-01T00:00:00.000Z', deleted_by: 'awa' }]);
    const comptes = await lireTable(page, 'comptes');
    const meta = await lireTable<EntreeMeta>(page, 'meta');
    const journal = await lireTable<{ id: string; action: string; details: string }>(page, 'journal');

    // Restore: a file that is not a backup is refused without opening the dialog.
    const choix = page.getByTestId('restaurer-sauvegarde');
    await expect(choix).toHaveAttribute('accept', 'application/json,.json');
    await choix.setInputFiles({ name: 'notes.json', mimeType: 'application/json', buffer: Buffer.from('{"sel": "pas des octets"}') });
    // The dialog opens on any readable text; the file is refused with the passphrase, writing nothing.
    await page.getByTestId('phrase-sauvegarde').fill(PHRASE);
    await page.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
    await expect(page.getByTestId('erreur-sauvegarde')).toHaveText('Phrase secrète incorrecte ou fichier de sauvegarde invalide.');
    await page.getByRole('button', { name: 'Annuler' }).click();
    await expect(dialogue).toHaveCount(0);

    await choix.setInputFiles(chemin);
    await expect(dialogue.getByRole('heading', { name: 'Restaurer une sauvegarde chiffrée' })).toBeVisible();
    await dialogue.getByLabel('Phrase secrète *').fill(PHRASE.trim());
    await dialogue.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
    await expect(dialogue.getByRole('alert')).toHaveText('Phrase secrète incorrecte ou fichier de sauvegarde invalide.');
    expect(await lireTables(page)).toEqual(Object.fromEntries(TABLES.map((t) => [t, []])));
    await dialogue.getByLabel('Phrase secrète *').fill(PHRASE);
    await dialogue.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
    await expect(message).toContainText('Sauvegarde restaurée : 5 module(s), 15 fiche(s).');
    await expect(dialogue).toHaveCount(0);

    // Records and settings are back, applied at once; accounts, invitations and tombstones untouched.
    expect(await lireTables(page)).toEqual(sauvegardees);
    await expect(page.getByLabel('Entreprise *')).toHaveValue('Studio Avant');
    expect(await lireTable(page, 'comptes')).toEqual(comptes);
    // The store's write marks are its own: each table restored carries a new one.
    const metaApres = await lireTable<EntreeMeta>(page, 'meta');
    expect(sansMarques(metaApres)).toEqual(sansMarques(meta));
    const marques = metaApres.filter(estMarque);
    expect(marques.map((m) => m.cle).sort()).toEqual(TABLES.map((t) => `marque_ecriture:${t}`).sort());
    for (const marque of marques) expect(meta.find((m) => m.cle === marque.cle)?.valeur).not.toEqual(marque.valeur);
    // Each restored list opens on its first rows: a head kept with the table's new mark, per mode.
    const tetes = metaApres.filter(estTete);
    expect(tetes.map((t) => t.cle).sort()).toEqual(TABLES.flatMap((t) => [`tete_liste:${t}:operationnel`, `tete_liste:${t}:formation`]).sort());
    for (const tete of tetes)
      expect((tete.valeur as { marque?: unknown }).marque).toEqual(marques.find((m) => m.cle === `marque_ecriture:${tete.cle.split(':')[1]}`)?.valeur);
    expect(await lireTombstones(page)).toHaveLength(1);
    const apres = await lireTable<{ id: string; action: string; details: string }>(page, 'journal');
    const nouvelles = apres.filter((e) => !journal.some((j) => j.id === e.id));
    expect(nouvelles.map((e) => [e.action, e.details])).toEqual([['RESTAURATION_SAUVEGARDE', 'tables=5;lignes=15']]);
    await page.getByTestId('nav-accueil').click();
    await expect(page.getByRole('heading', { name: 'Tableau de bord — Studio Avant' })).toBeVisible();
    await expect(page.getByTestId('kpi-total-fiches')).toHaveText('15');
  });

  test('Escape and "Annuler" close the dialog without effect', async ({ page }) => {
    await initialiserAvecExemples(page);
    await page.getByTestId('bouton-parametres').click();
    let telechargements = 0;
    page.on('download', () => telechargements++);
    await page.getByTestId('exporter-sauvegarde').click();
    const dialogue = page.getByTestId('dialogue-sauvegarde');
    await expect(page.getByTestId('phrase-sauvegarde')).toBeFocused();
    await page.keyboard.press('Escape');
    await expect(dialogue).toHaveCount(0);
    await page.getByTestId('exporter-sauvegarde').click();
    await page.getByTestId('phrase-sauvegarde').fill(PHRASE);
    await page.getByRole('button', { name: 'Annuler' }).click();
    await expect(dialogue).toHaveCount(0);
    await expect(page.getByTestId('message-parametres')).toHaveCount(0);
    expect(telechargements).toBe(0);
  });
});

for (const largeur of [390, 800, 1280]) {
  test(`backup dialog at ${largeur} px: no serious accessibility fault in either theme`, async ({ page }) => {
    await page.setViewportSize({ width: largeur, height: 900 });
    await initialiser(page);
    if (largeur === 390) {
      await page.getByTestId('btn-nav-plus').click();
      await page.getByTestId('drawer-plus').getByRole('button', { name: 'Paramètres' }).click();
    } else {
      await page.getByTestId('bouton-parametres').click();
    }
    await expect(page.getByTestId('ecran-parametres')).toBeVisible();
    for (const theme of ['clair', 'sombre'] as const) {
      await choisirTheme(page, theme, largeur === 390);
      await page.getByTestId('exporter-sauvegarde').click();
      await page.getByTestId('phrase-sauvegarde').fill('court');
      await page.getByRole('button', { name: 'Chiffrer et enregistrer' }).click();
      await expect(page.getByTestId('erreur-sauvegarde')).toBeVisible();
      const r = await new AxeBuilder({ page }).include('[data-testid="dialogue-sauvegarde"]').analyze();
      const graves = r.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
      expect(graves.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
      await page.screenshot({ path: test.info().outputPath(`sauvegarde-${largeur}-${theme}.png`) });
      const boite = await page.getByTestId('dialogue-sauvegarde').boundingBox();
      expect(boite && boite.x >= 0 && boite.x + boite.width <= largeur).toBe(true);
      await page.getByRole('button', { name: 'Annuler' }).click();
    }
  });
}
