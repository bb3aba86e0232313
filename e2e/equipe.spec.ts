// The team screen on the main device: collaborators, invitations with their link, message and QR
// code, the copy and WhatsApp buttons, revoke and reactivate, hand confirmation, and the rights of
// the accounts it creates.
import { expect, test, type Page } from '@playwright/test';
import AxeBuilder from '@axe-core/playwright';
import jsQR from 'jsqr';
import { ajouterCompte, choisirTheme, deverrouiller, initialiser, verrouiller } from './shell-outils';

const message = (page: Page) => page.getByTestId('message-equipe');
const bloc = (page: Page) => page.getByTestId('bloc-invitation');
const ligne = (page: Page, identifiant: string) => page.locator(`[data-testid="table-comptes"] tr[data-identifiant="${identifiant}"]`);

const INCOMPLET =
  'Saisissez le nom complet, l\'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.';

async function ouvrirEquipe(page: Page): Promise<void> {
  await page.getByTestId('nav-equipe').click();
  await expect(page.getByRole('heading', { name: 'Équipe & Wi-Fi local', level: 1 })).toBeVisible();
}

interface Saisie {
  nom: string;
  identifiant: string;
  motDePasse: string;
  pin: string;
  role?: string;
}

async function remplir(page: Page, s: Saisie): Promise<void> {
  await page.getByLabel('Nom complet *').fill(s.nom);
  await page.getByLabel('Identifiant *').fill(s.identifiant);
  await page.getByLabel('Mot de passe *').fill(s.motDePasse);
  await page.getByLabel('PIN (6 chiffres) *').fill(s.pin);
  if (s.role) await page.getByLabel('Rôle').selectOption(s.role);
  await page.getByRole('button', { name: 'Créer collaborateur & invitation 15 min' }).click();
}

async function codeAffiche(page: Page): Promise<string> {
  const titre = await bloc(page).getByRole('heading').textContent();
  const code = /(\d{6})/.exec(titre ?? '')?.[1];
  expect(code, `code absent de « ${titre} »`).toBeTruthy();
  return code as string;
}

/** Reads the displayed QR code back: the image drawn on a canvas, decoded by jsQR. */
async function lireQr(page: Page): Promise<string | null> {
  const { largeur, hauteur, pixels } = await page.getByTestId('qr-invitation').evaluate(async (img: HTMLImageElement) => {
    await img.decode();
    const toile = document.createElement('canvas');
    toile.width = 400;
    toile.height = 400;
    const ctx = toile.getContext('2d')!;
    ctx.drawImage(img, 0, 0, 400, 400);
    return { largeur: 400, hauteur: 400, pixels: Array.from(ctx.getImageData(0, 0, 400, 400).data) };
  });
  return jsQR(Uint8ClampedArray.from(pixels), largeur, hauteur)?.data ?? null;
}

test.describe('desktop (1280 px)', () => {
  test.use({ viewport: { width: 1280, height: 900 } });

  test('create a collaborator: refusals, lower-case identifier, duplicate, table, invitation block and its QR code', async ({ page, baseURL }) => {
    await initialiser(page, 'proprietaire', 'Studio Lumière');
    await ouvrirEquipe(page);
    await expect(page.getByLabel('N° WhatsApp')).toHaveValue('+242 ');
    await expect(page.getByLabel('Nom Wi-Fi')).toHaveValue('Wi-Fi Équipe');
    await expect(page.getByLabel('Rôle')).toHaveValue('operateur');
    await expect(page.getByLabel('Mot de passe *')).toHaveAttribute('placeholder', '6 caractères min.');
    await expect(ligne(page, 'proprietaire')).toContainText('Maître');
    await expect(ligne(page, 'proprietaire').locator('td').nth(3)).toHaveText('—');
    await expect(ligne(page, 'proprietaire').getByRole('button')).toHaveCount(0);

    for (const s of [
      { nom: '', identifiant: 'awa', motDePasse: 'secret1', pin: '123456' },
      { nom: 'Awa Diallo', identifiant: '   ', motDePasse: 'secret1', pin: '123456' },
      { nom: 'Awa Diallo', identifiant: 'awa', motDePasse: '12345', pin: '123456' },
      { nom: 'Awa Diallo', identifiant: 'awa', motDePasse: 'secret1', pin: '12345' },
    ]) {
      await remplir(page, s);
      await expect(message(page)).toHaveText(INCOMPLET);
    }
    // The PIN field keeps digits only.
    await page.getByLabel('PIN (6 chiffres) *').fill('12a3b4');
    await expect(page.getByLabel('PIN (6 chiffres) *')).toHaveValue('1234');
    await expect(bloc(page)).toHaveCount(0);

    await page.getByLabel('N° WhatsApp').fill('+242 06 111 22 33');
    await page.getByLabel('Nom Wi-Fi').fill('Studio-5G');
    await remplir(page, { nom: '  Awa Diallo ', identifiant: ' AWA.Diallo ', motDePasse: 'secret1', pin: '246810', role: 'gestionnaire' });
    await expect(message(page)).toHaveText(/^Collaborateur créé \(premier accès protégé\)\. Invitation \d{6} valable 15 minutes prête\.$/);
    const code = await codeAffiche(page);
    await expect(message(page)).toContainText(code);

    // Name, identifier, password and PIN are emptied; role, number and Wi-Fi name stay.
    for (const champ of ['Nom complet *', 'Identifiant *', 'Mot de passe *', 'PIN (6 chiffres) *']) await expect(page.getByLabel(champ)).toHaveValue('');
    await expect(page.getByLabel('Rôle')).toHaveValue('gestionnaire');
    await expect(page.getByLabel('N° WhatsApp')).toHaveValue('+242 06 111 22 33');
    await expect(page.getByLabel('Nom Wi-Fi')).toHaveValue('Studio-5G');

    const awa = ligne(page, 'awa.diallo');
    await expect(awa.locator('td')).toHaveText(['awa.diallo', 'Awa Diallo', 'Gestionnaire', 'À personnaliser', 'Actif', /Inviter \(15 min\)\s*Révoquer/]);

    const lien = `${baseURL}/rejoindre-equipe?invite=${code}`;
    await expect(bloc(page).getByRole('heading')).toHaveText(`Code d'invitation 15 minutes : ${code}`);
    await expect(bloc(page)).toContainText(`Lien exact : ${lien}`);
    const texte = await page.getByTestId('message-invitation').textContent();
    const lignes = (texte ?? '').split('\n');
    expect(lignes).toHaveLength(18);
    expect(lignes[2]).toBe('Bonjour *Awa Diallo*,');
    expect(lignes[7]).toBe('Connectez votre appareil à Studio-5G. L\'appareil maître doit être allumé et le partage local actif.');
    expect(lignes[10]).toBe(lien);
    expect(lignes[11]).toBe(`Code d'invitation : *${code}*`);
    expect(lignes[17]).toBe('Si votre invitation a expiré, demandez-en une nouvelle à proprietaire.');

    const qr = page.getByTestId('qr-invitation');
    await expect(qr).toHaveAttribute('alt', `QR Code invitation ${code}`);
    await expect(bloc(page).getByText('Scanner pour rejoindre')).toBeVisible();
    const boite = await qr.boundingBox();
    expect([boite?.width, boite?.height]).toEqual([176, 176]);
    expect(await lireQr(page)).toBe(lien);

    // Another identifier that differs only by its capitals is refused.
    await remplir(page, { nom: 'Autre Awa', identifiant: 'Awa.DIALLO', motDePasse: 'secret2', pin: '135790' });
    await expect(message(page)).toHaveText('Cet identifiant existe déjà sur cet appareil.');
    await expect(page.locator('[data-testid="table-comptes"] tbody tr')).toHaveCount(2);
    await expect(bloc(page).getByRole('heading')).toContainText(code);

    // The journal names the new collaborator.
    await page.getByTestId('nav-journal').click();
    await expect(page.locator('tr', { hasText: 'AJOUT_COLLABORATEUR' })).toContainText('awa.diallo');
    await expect(page.locator('tr', { hasText: 'AJOUT_COLLABORATEUR' })).toContainText('proprietaire');

    // The new account unlocks the device with the PIN given here.
    await verrouiller(page);
    await deverrouiller(page, 'awa.diallo', '246810');
    await expect(page.getByTestId('accueil')).toContainText('Awa Diallo (Gestionnaire)');
  });

  test('copy buttons, WhatsApp, invite again, revoke and reactivate, hand confirmation', async ({ page, context, baseURL }) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: baseURL });
    await page.addInitScript(() => {
      const w = window as unknown as { ouvertures: string[] };
      w.ouvertures = [];
      window.open = (url?: string | URL) => {
        w.ouvertures.push(String(url));
        return null;
      };
    });
    await initialiser(page);
    await ouvrirEquipe(page);
    await page.getByLabel('N° WhatsApp').fill('');
    await remplir(page, { nom: 'Ben Okemba', identifiant: 'ben', motDePasse: 'secret1', pin: '111111' });
    const premier = await codeAffiche(page);
    const lien = `${baseURL}/rejoindre-equipe?invite=${premier}`;

    await bloc(page).getByRole('button', { name: 'Copier le lien' }).click();
    await expect(message(page)).toHaveText('Lien d\'invitation exact copié dans le presse-papiers.');
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(lien);
    await bloc(page).getByRole('button', { name: 'Copier l\'invitation' }).click();
    await expect(message(page)).toHaveText('Message d\'invitation copié dans le presse-papiers.');
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(await page.getByTestId('message-invitation').textContent());

    // No number: WhatsApp opens without a destination and the screen says nothing new.
    await bloc(page).getByRole('button', { name: 'Envoyer sur WhatsApp' }).click();
    await expect.poll(() => page.evaluate(() => (window as unknown as { ouvertures: string[] }).ouvertures.length)).toBe(1);
    const ouverte = new URL(await page.evaluate(() => (window as unknown as { ouvertures: string[] }).ouvertures[0]));
    expect(ouverte.origin + ouverte.pathname).toBe('https://wa.me/');
    expect(ouverte.searchParams.get('text')).toBe(await page.getByTestId('message-invitation').textContent());
    await expect(message(page)).toHaveText('Message d\'invitation copié dans le presse-papiers.');

    // Invite again: a new code, the earlier one kept.
    const ben = ligne(page, 'ben');
    await ben.getByRole('button', { name: 'Inviter (15 min)' }).click();
    await expect(message(page)).toHaveText(/^Nouvelle invitation 15 minutes générée pour Ben Okemba : code \d{6}\.$/);
    const second = await codeAffiche(page);
    await expect(message(page)).toContainText(second);

    // Revoke: only "Réactiver" is left; reactivate brings "Inviter (15 min)" back.
    await ben.getByRole('button', { name: 'Révoquer' }).click();
    await expect(message(page)).toHaveText('Accès de ben révoqué immédiatement.');
    await expect(ben.getByRole('button')).toHaveText(['Réactiver']);
    await expect(ben).toContainText('Révoqué');
    await ben.getByRole('button', { name: 'Réactiver' }).click();
    await expect(message(page)).toHaveText('Compte ben réactivé.');
    await expect(ben.getByRole('button')).toHaveText(['Inviter (15 min)', 'Révoquer']);
    await expect(ben).toContainText('Actif');

    // Hand confirmation.
    const champ = page.getByPlaceholder('Code à 6 chiffres');
    const valider = page.getByRole('button', { name: 'Valider l\'invitation' });
    const inconnu = ['000000', '999999'].find((c) => c !== premier && c !== second) as string;
    for (const [saisie, attendu] of [
      ['12 34', 'Saisissez le code d\'invitation à 6 chiffres.'],
      [inconnu, 'Aucun code d\'invitation correspondant trouvé sur cet appareil maître.'],
    ]) {
      await champ.fill(saisie);
      await valider.click();
      await expect(message(page)).toHaveText(attendu);
      await expect(champ).toHaveValue(saisie);
    }
    await champ.fill(` ${premier} `);
    await valider.click();
    await expect(message(page)).toHaveText(`Invitation ${premier} vérifiée et validée pour Ben Okemba (ben). Ce collaborateur peut se connecter.`);
    await expect(champ).toHaveValue('');
    await champ.fill(premier);
    await valider.click();
    await expect(message(page)).toHaveText('Cette invitation a déjà été utilisée.');

    // The stored list: newest first, the confirmed one used, the other still active.
    const stockees = await page.evaluate(() => new Promise<{ code: string; statut: string }[]>((ok, ko) => {
      const o = indexedDB.open('zerpal_com_zerpal_lumivane');
      o.onerror = () => ko(o.error);
      o.onsuccess = () => {
        const r = o.result.transaction('meta').objectStore('meta').get('invitations_equipe');
        r.onsuccess = () => { o.result.close(); ok(r.result.valeur); };
      };
    }));
    expect(stockees.map((i) => [i.code, i.statut])).toEqual([[second, 'active'], [premier, 'consommee']]);

    await page.getByTestId('nav-journal').click();
    for (const [action, cible] of [['REVOCATION_COLLAB', 'ben'], ['REACTIVATION_COLLAB', 'ben'], ['INVITATION_VALIDEE', premier]]) {
      await expect(page.locator('tr', { hasText: action })).toContainText(cible);
    }

    // The last invitation made stays displayed for the life of the page; the message line starts empty.
    await ouvrirEquipe(page);
    await expect(bloc(page).getByRole('heading')).toContainText(second);
    await expect(message(page)).toHaveCount(0);
  });

  test('an expired invitation is refused by the hand confirmation', async ({ page }) => {
    await initialiser(page);
    const maintenant = Date.now();
    await page.evaluate((expire) => new Promise<void>((ok, ko) => {
      const o = indexedDB.open('zerpal_com_zerpal_lumivane');
      o.onerror = () => ko(o.error);
      o.onsuccess = () => {
        const tx = o.result.transaction('meta', 'readwrite');
        tx.objectStore('meta').put({ cle: 'invitations_equipe', valeur: [{
          code: '135790', collaborateur_id: 'x', identifiant: 'zoe', nom_complet: 'Zoé', telephone_whatsapp: '',
          lien_local: 'http://x/rejoindre-equipe?invite=135790', cree_le: new Date(expire - 900_000).toISOString(),
          expire_le: new Date(expire).toISOString(), expire_le_ms: expire, statut: 'active',
        }] });
        tx.oncomplete = () => { o.result.close(); ok(); };
      };
    }), maintenant - 1000);
    // The list in memory is the one read at start-up.
    await page.reload();
    await expect(page.getByTestId('accueil')).toBeVisible();
    await ouvrirEquipe(page);
    await page.getByPlaceholder('Code à 6 chiffres').fill('135790');
    await page.getByRole('button', { name: 'Valider l\'invitation' }).click();
    await expect(message(page)).toHaveText('Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.');
  });

  test('a copy with no clipboard interface uses the selection copy, and a failed copy says so', async ({ page }) => {
    await page.addInitScript(() => {
      // A plain-HTTP page has no asynchronous clipboard.
      Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true });
      const w = window as unknown as { copies: string[]; refuserCopie: boolean };
      w.copies = [];
      w.refuserCopie = false;
      document.addEventListener('copy', () => w.copies.push(String(document.getSelection())));
      const origine = document.execCommand.bind(document);
      document.execCommand = (commande: string, ...reste: unknown[]) =>
        commande === 'copy' && w.refuserCopie ? false : origine(commande, ...(reste as [boolean, string]));
    });
    await initialiser(page);
    await ouvrirEquipe(page);
    await remplir(page, { nom: 'Cléo', identifiant: 'cleo', motDePasse: 'secret1', pin: '222222' });
    await codeAffiche(page);
    const lien = await page.getByTestId('lien-invitation').textContent();
    await bloc(page).getByRole('button', { name: 'Copier le lien' }).click();
    await expect(message(page)).toHaveText('Lien d\'invitation exact copié dans le presse-papiers.');
    expect(await page.evaluate(() => (window as unknown as { copies: string[] }).copies)).toEqual([lien]);
    await expect(bloc(page).getByRole('button', { name: 'Copier le lien' })).toBeFocused();

    await page.evaluate(() => { (window as unknown as { refuserCopie: boolean }).refuserCopie = true; });
    await bloc(page).getByRole('button', { name: 'Copier l\'invitation' }).click();
    await expect(message(page)).toHaveText(
      'Copie impossible : le presse-papiers est indisponible. Sélectionnez le texte affiché et copiez-le à la main.',
    );
  });

  test('rights: a manager sees the journal but not the team or settings, an operator cannot delete, a reader cannot write', async ({ page }) => {
    await initialiser(page);
    await page.getByTestId('charger-exemples-accueil').click();
    await expect(page.getByTestId('kpi-total-fiches')).not.toHaveText('0');
    await ouvrirEquipe(page);
    for (const [nom, identifiant, pin, role] of [
      ['Marc Gestion', 'marc', '333333', 'gestionnaire'], ['Olga Saisie', 'olga', '444444', 'operateur'], ['Léa Lecture', 'lea', '555555', 'lecteur'],
    ]) {
      await remplir(page, { nom, identifiant, motDePasse: 'secret1', pin, role });
      await expect(message(page)).toContainText('Collaborateur créé');
      await expect(page.getByLabel('Nom complet *')).toHaveValue('');
    }
    await verrouiller(page);

    await deverrouiller(page, 'marc', '333333');
    await expect(page.getByTestId('accueil')).toContainText('Marc Gestion (Gestionnaire)');
    await expect(page.getByTestId('nav-journal')).toBeVisible();
    await expect(page.getByTestId('nav-equipe')).toHaveCount(0);
    await expect(page.getByTestId('bouton-parametres')).toHaveCount(0);
    await verrouiller(page);

    for (const [identifiant, pin, ajouter, supprimer] of [['olga', '444444', 1, 0], ['lea', '555555', 0, 0]] as const) {
      await deverrouiller(page, identifiant, pin);
      await expect(page.getByTestId('accueil')).toBeVisible();
      for (const absent of ['nav-journal', 'nav-equipe', 'bouton-parametres', 'charger-exemples-accueil']) {
        await expect(page.getByTestId(absent)).toHaveCount(0);
      }
      await page.getByTestId('nav-module1').click();
      await expect(page.getByTestId('ajouter-module1')).toHaveCount(ajouter);
      await expect(page.getByTestId('csv-import-module1')).toHaveCount(ajouter);
      await page.getByRole('button', { name: 'Ouvrir' }).first().click();
      await expect(page.getByTestId('modifier-fiche-module1')).toHaveCount(ajouter);
      await expect(page.getByTestId('supprimer-fiche-module1')).toHaveCount(supprimer);
      await verrouiller(page);
    }
  });

  test('a revoked collaborator stored earlier shows its badges and only "Réactiver"', async ({ page }) => {
    await initialiser(page);
    await ajouterCompte(page, { id: 'ffffffff-0000-4000-8000-0000000000e1', identifiant: 'ancien', role: 'lecteur', pin: '777777', actif: false, nom_complet: 'Ancien' });
    await ouvrirEquipe(page);
    await expect(ligne(page, 'ancien').locator('td')).toHaveText(['ancien', 'Ancien', 'Lecteur', 'À personnaliser', 'Révoqué', 'Réactiver']);
  });
});

for (const largeur of [390, 800, 1280]) {
  test(`team screen at ${largeur} px: no serious accessibility fault in either theme, nothing wider than the screen`, async ({ page }) => {
    await page.setViewportSize({ width: largeur, height: 900 });
    await initialiser(page);
    if (largeur === 390) {
      await page.getByTestId('btn-nav-plus').click();
      await page.getByTestId('drawer-plus').getByRole('button', { name: 'Équipe & Wi-Fi' }).click();
      await expect(page.getByRole('heading', { name: 'Équipe & Wi-Fi local', level: 1 })).toBeVisible();
    } else {
      await ouvrirEquipe(page);
    }
    await remplir(page, { nom: 'Awa Diallo', identifiant: 'awa', motDePasse: 'secret1', pin: '246810' });
    await expect(bloc(page)).toBeVisible();
    for (const theme of ['clair', 'sombre'] as const) {
      await choisirTheme(page, theme, largeur === 390);
      const r = await new AxeBuilder({ page }).include('[data-testid="ecran-equipe"]').analyze();
      const graves = r.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
      expect(graves.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
      await page.screenshot({ path: test.info().outputPath(`equipe-${largeur}-${theme}.png`), fullPage: true });
    }
    const debord = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    expect(debord).toBeLessThanOrEqual(0);
  });
}
