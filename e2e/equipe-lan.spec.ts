// A team member's phone against the real LAN server (lan-harness): join with the invitation and
// personalise, read the main device's records, create and edit, work offline and replay, reload,
// revocation, and a reader who cannot write. The page is plain HTTP: no Web Crypto there.
import { expect, test, type Page } from '@playwright/test';
import {
  adresseEquipe, ARGUMENTS_CHROMIUM_EQUIPE, banniere, compteStocke, connexionDirecte, contact, creerContact, Harness,
  invitation, modifierZone, portLibre, premierAcces, snapshot, tirerJusqua, verifierFrontEnd, type CompteEssai,
} from './equipe-lan-outils';

test.use({
  viewport: { width: 390, height: 844 },
  launchOptions: { executablePath: '/usr/bin/chromium', args: ARGUMENTS_CHROMIUM_EQUIPE },
});
test.describe.configure({ mode: 'serial', timeout: 240_000 });

const AWA: CompteEssai = { identifiant: 'awa', nom_complet: 'Awa Mabiala', role: 'operateur', pin: '111111', motDePasse: 'initial1', premierAcces: true };
const LEA: CompteEssai = { identifiant: 'lea', nom_complet: 'Léa Okemba', role: 'lecteur', pin: '333333', motDePasse: '', premierAcces: false };
const CODE = '482913';

const compteAwa = compteStocke(AWA);
const compteLea = compteStocke(LEA);
const donnees = snapshot([compteAwa, compteLea], [invitation(compteAwa, CODE)], [contact('Famille Ngoma')]);

let harness: Harness;
let port: number;

test.beforeAll(async () => {
  port = await portLibre();
  harness = Harness.lancer();
  const etat = await harness.demarrer(donnees, port);
  expect(etat).toMatchObject({ actif: true, port });
  await verifierFrontEnd(port);
});

test.afterAll(async () => {
  await harness?.arreter();
});

/** The clients' directory, from the phone's "Plus" drawer. */
async function ouvrirAnnuaire(page: Page): Promise<void> {
  if (!(await page.locator('#drawer-plus').isVisible())) await page.getByTestId('btn-nav-plus').click();
  await page.locator('#drawer-plus').getByRole('button', { name: /Clients & Assistant/ }).click();
  await expect(page.getByTestId('module-module4')).toBeVisible();
}

test('join, personalise, read, write, offline queue and replay, reload, revocation', async ({ page }) => {
  await page.goto(adresseEquipe(port, `/rejoindre-equipe?invite=${CODE}x`));
  expect(await page.evaluate(() => ({ sur: window.isSecureContext, subtle: !!globalThis.crypto.subtle, uuid: typeof globalThis.crypto.randomUUID })))
    .toEqual({ sur: false, subtle: false, uuid: 'undefined' });
  // The derivations of this page run in WebAssembly: its content policy must let it compile.
  expect(await page.evaluate(async () => (await WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]))) instanceof WebAssembly.Module)).toBe(true);
  await expect(page.getByRole('heading', { name: "Rejoindre l'équipe" })).toBeVisible();
  await expect(page.getByText('Studio Lumière Brazzaville', { exact: false })).toBeVisible();
  await expect(page.getByLabel("Code d'invitation à 6 chiffres *")).toHaveValue(CODE);

  await test.step('first access with the invitation', async () => {
    await premierAcces(page, AWA, 'personnel9', '654321');
    await expect(banniere(page)).toContainText('Connecté au Wi-Fi équipe · Awa Mabiala (Opérateur)');
    await expect(page.getByText('Mode collaborateur')).toBeVisible();
    await expect(page.getByText('Wi-Fi synchronisé')).toBeVisible();
    const tirage = await harness.tirer();
    expect(tirage.comptes_maj).toEqual(expect.arrayContaining([expect.objectContaining({ identifiant: 'awa', premier_acces: false })]));
    await page.getByTestId('btn-nav-plus').click();
    const tiroir = page.locator('#drawer-plus');
    await expect(tiroir.getByText('Déconnexion Wi-Fi')).toBeVisible();
    for (const absent of ['Paramètres', 'Équipe & Wi-Fi', 'Audit SHA-256']) await expect(tiroir.getByText(absent)).toHaveCount(0);
  });

  await test.step('the main device records, a creation and an edit reach the server', async () => {
    await ouvrirAnnuaire(page);
    await expect(page.getByText('Famille Ngoma').first()).toBeVisible();
    await creerContact(page, 'Famille Loemba');
    await expect(page.getByTestId('message-info-module')).toContainText('Enregistrement créé avec succès.');
    let tirees = await tirerJusqua(harness, (t) => t.some((m) => m.record?.nom_complet === 'Famille Loemba'));
    expect(tirees.at(-1)).toMatchObject({ type: 'upsert', table: 'clients_equipe_photo', utilisateur: 'awa', record: { version_enregistrement: 1 } });
    await modifierZone(page, 'Ngoma', 'Moungali');
    await expect(page.getByTestId('message-info-module')).toContainText('Modifications enregistrées.');
    tirees = await tirerJusqua(harness, (t) => t.some((m) => m.record?.zone_specialite === 'Moungali'));
    expect(tirees.at(-1)!.record).toMatchObject({ nom_complet: 'Famille Ngoma', version_enregistrement: 2 });
  });

  await test.step('a reload keeps the session', async () => {
    await page.reload();
    await expect(banniere(page)).toContainText('Awa Mabiala');
  });

  await test.step('main device unreachable: changes wait in the queue, then replay in order', async () => {
    await harness.arreter();
    await ouvrirAnnuaire(page);
    await creerContact(page, 'Famille Itoua');
    await expect(page.getByTestId('message-info-module')).toContainText('Hors ligne');
    await expect(page.getByText('Famille Itoua').first()).toBeVisible();
    await modifierZone(page, 'Itoua', 'Ouenzé');
    await expect(banniere(page)).toContainText('Hors ligne (brouillons locaux actifs)');
    await expect(banniere(page)).toContainText('2 opération(s) en attente');

    harness = Harness.lancer(harness.dossierEtat);
    expect(await harness.demarrer(donnees, port)).toMatchObject({ actif: true, port });
    await expect(banniere(page)).not.toContainText('en attente', { timeout: 15_000 });
    await expect(banniere(page)).toContainText('Connecté au Wi-Fi équipe');
    const tirees = await tirerJusqua(harness, (t) => t.length >= 2);
    expect(tirees.map((m) => [m.record?.nom_complet, m.record?.zone_specialite, m.record?.version_enregistrement]))
      .toEqual([['Famille Itoua', 'Bacongo', 1], ['Famille Itoua', 'Ouenzé', 2]]);
  });

  await test.step('an edit on both sides: 409, put off, offered again after a reload, local version kept', async () => {
    await page.getByTestId('recherche-module4').fill('Ngoma');
    await page.getByTestId('liste-module4').locator('td.zerpal-cellule-telephone').first().click();
    await page.getByTestId('modifier-fiche-module4').click();
    await page.getByTestId('champ-zone_specialite').fill('Talangaï');
    // Meanwhile the main device changes the same record.
    const ngoma = (donnees as { tables: Record<string, Record<string, unknown>[]> }).tables.clients_equipe_photo[0];
    const tables = { ...(donnees as { tables: object }).tables, clients_equipe_photo: [{ ...ngoma, version_enregistrement: 2, zone_specialite: 'Makélékélé' }] };
    await harness.majSnapshot({ ...donnees, tables });
    await page.getByRole('button', { name: 'Mettre à jour' }).click();
    const dialogue = page.getByTestId('modal-conflits-sync');
    await expect(dialogue).toBeVisible();
    await expect(dialogue).toContainText('Talangaï');
    await expect(dialogue).toContainText('Makélékélé');
    await dialogue.getByRole('button', { name: 'Reporter' }).click();
    await expect(dialogue).toHaveCount(0);
    await page.reload();
    await expect(dialogue).toBeVisible();
    await dialogue.getByRole('button', { name: 'Garder ma version locale' }).click();
    await expect(dialogue).toHaveCount(0);
    const tirees = await tirerJusqua(harness, (t) => t.some((m) => m.record?.zone_specialite === 'Talangaï'));
    expect(tirees.at(-1)!.record).toMatchObject({ nom_complet: 'Famille Ngoma', version_enregistrement: 3 });
  });

  await test.step('the owner revokes the device: back to the login screen with the reason', async () => {
    const jeton = await page.evaluate(() => sessionStorage.getItem('zerpal-wifi-secondary-token'));
    await harness.revoquer(jeton!);
    await expect(page.getByText('Session révoquée par le Propriétaire.')).toBeVisible({ timeout: 10_000 });
    await expect(page.getByRole('tab', { name: 'Connexion directe' })).toBeVisible();
    expect(await page.evaluate(() => sessionStorage.getItem('zerpal-wifi-secondary-token'))).toBeNull();
  });
});

test('a reader cannot write, and a forced write is refused with 403', async ({ page }) => {
  await page.goto(adresseEquipe(port));
  await connexionDirecte(page, 'LEA', LEA.pin);
  await expect(banniere(page)).toContainText('Léa Okemba (Lecteur)');
  await ouvrirAnnuaire(page);
  await expect(page.getByText('Famille Ngoma').first()).toBeVisible();
  await expect(page.getByTestId('ajouter-module4')).toHaveCount(0);
  await page.getByTestId('liste-module4').locator('td.zerpal-cellule-telephone').first().click();
  await expect(page.getByTestId('modifier-fiche-module4')).toHaveCount(0);
  const statut = await page.evaluate(async () => {
    const r = await fetch('/api/wifi/mutate', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${sessionStorage.getItem('zerpal-wifi-secondary-token')}` },
      body: JSON.stringify({ op_uuid: 'force-1', type: 'upsert', table: 'clients_equipe_photo', record: { id: 'x' }, force: true }),
    });
    return [r.status, (await r.json()).erreur];
  });
  expect(statut).toEqual([403, 'Rôle Lecteur : accès strictement en lecture seule.']);
});
