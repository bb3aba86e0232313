// Helpers of the two-device runs: the real desktop program (WebKitWebDriver under Xvfb) as the main
// device, Debian's Chromium (Playwright) as a team member's phone on the LAN server's plain-HTTP page.
// Every wait has a time-out.
import { chromium } from '@playwright/test';
import { setTimeout as attendre } from 'node:timers/promises';
import { PiloteWebKit } from '../bureau/webdriver.mjs';

export const NOM_BASE = 'zerpal_com_zerpal_lumivane';
/** Chromium maps this name to the loopback address, so the page is not a secure context. */
export const HOTE_EQUIPE = 'equipe.lan';
const ARGUMENTS_CHROMIUM = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--no-proxy-server',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--host-resolver-rules=MAP ${HOTE_EQUIPE} 127.0.0.1`,
];

export function verifier(condition, message) {
  if (!condition) throw new Error(message);
}

/** Polls `lire` until `accepte` holds its value; the value, or an error naming `libelle`. */
export async function attendreValeur(libelle, lire, accepte = (v) => !!v, delaiMs = 15000, pasMs = 100) {
  const fin = Date.now() + delaiMs;
  let derniere;
  for (;;) {
    derniere = await lire();
    if (accepte(derniere)) return derniere;
    if (Date.now() > fin) throw new Error(`${libelle} : non atteint après ${delaiMs} ms (dernière valeur : ${JSON.stringify(derniere)})`);
    await attendre(pasMs);
  }
}

// ---------- main device ----------

export async function demarrerPilote(port) {
  const pilote = new PiloteWebKit(port);
  await pilote.demarrer();
  return pilote;
}

/** Opens the program, passes the assistant (fresh profile), loads the examples, opens the Équipe screen. */
export async function ouvrirMaitre(pilote, binaire) {
  const s = await pilote.ouvrirSession(binaire, 'zerpal-lumivane');
  await s.attendreQue(`return !!document.querySelector('[data-testid="assistant-initialisation"], [data-testid="ecran-pin"], [data-testid="accueil"]');`, 30000);
  if (await s.executer(`return !!document.querySelector('[data-testid="assistant-initialisation"]');`)) {
    await s.saisir('#assistant-identifiant', 'studio');
    await s.saisir('#assistant-pin', '123456');
    await s.cliquer('[data-testid="assistant-initialisation"] button[type="submit"]');
  }
  await s.attendreQue(`return !!document.querySelector('[data-testid="accueil"]');`, 30000);
  if (await s.executer(`return !!document.querySelector('[data-testid="charger-exemples-accueil"]');`)) {
    await s.cliquer('[data-testid="charger-exemples-accueil"]');
    await s.attendreQue(`return !document.querySelector('[data-testid="charger-exemples-accueil"]');`, 15000);
  }
  await ouvrirEquipe(s);
  return s;
}

export async function ouvrirEquipe(s) {
  await s.cliquer('[data-testid="nav-equipe"]');
  await s.attendreQue(`return !!document.querySelector('[data-testid="carte-partage"]');`);
}

export const badgePartage = (s) => s.executer(`return document.querySelector('[data-testid="badge-partage"]')?.textContent ?? '';`);

/** Presses the sharing button on the Équipe screen; the port once the badge shows the address. */
export async function demarrerPartage(s) {
  verifier(await badgePartage(s) === 'Serveur Wi-Fi arrêté', `badge avant le démarrage : ${await badgePartage(s)}`);
  await s.cliquer('[data-testid="bouton-partage-wifi"]');
  await s.attendreQue(`return document.querySelector('[data-testid="badge-partage"]').textContent.startsWith('Actif · ');`, 20000);
  const url = (await badgePartage(s)).slice('Actif · '.length);
  const port = Number(/^http:\/\/[\d.]+:(\d+)$/.exec(url)?.[1]);
  verifier(port > 0, `adresse du badge : ${url}`);
  return port;
}

export async function arreterPartage(s) {
  await s.cliquer('[data-testid="bouton-partage-wifi"]');
  await s.attendreQue(`return document.querySelector('[data-testid="badge-partage"]').textContent === 'Serveur Wi-Fi arrêté';`, 20000);
}

/** Creates a collaborator with a 15-minute invitation from the Équipe form; the invitation's code and link. */
export async function creerCollaborateur(s, c) {
  await s.saisir('#equipe-nom', c.nom_complet);
  await s.saisir('#equipe-identifiant', c.identifiant);
  await s.saisir('#equipe-mot-de-passe', c.motDePasse);
  await s.saisir('#equipe-pin', c.pin);
  await s.executer(`const r = document.getElementById('equipe-role'); r.value = arguments[0];
    r.dispatchEvent(new Event('change', { bubbles: true })); r.dispatchEvent(new Event('input', { bubbles: true }));`, c.role);
  // The block may still show an earlier invitation: wait for another code.
  const avant = await s.executer(`return document.querySelector('[data-testid="qr-invitation"]')?.alt ?? '';`);
  await s.executer(`[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Créer collaborateur & invitation 15 min')).click();`);
  await s.attendreQue(`const alt = document.querySelector('[data-testid="qr-invitation"]')?.alt ?? '';
    return /^QR Code invitation \\d{6}$/.test(alt) && alt !== ${JSON.stringify(avant)}
      && document.querySelector('[data-testid="lien-invitation"]')?.textContent.includes(alt.slice(-6));`, 30000);
  return s.executer(`const alt = document.querySelector('[data-testid="qr-invitation"]').alt;
    return { code: alt.slice(-6), lien: document.querySelector('[data-testid="lien-invitation"]').textContent };`);
}

/** Every record of a store of the main device's database. */
export async function lireTable(s, table) {
  const r = await s.executerAsync(`
    const db = await new Promise((ok, ko) => { const o = indexedDB.open(a[0]); o.onsuccess = () => ok(o.result); o.onerror = () => ko(o.error); });
    try {
      return await new Promise((ok, ko) => { const q = db.transaction(a[1]).objectStore(a[1]).getAll(); q.onsuccess = () => ok(q.result); q.onerror = () => ko(q.error); });
    } finally { db.close(); }`, NOM_BASE, table);
  if (!r.ok) throw new Error(`lecture de ${table} : ${r.e}`);
  return r.v;
}

/** The main device's record of that name, once `accepte` holds it; the time it took is in `ms`. */
export async function attendreFicheMaitre(s, table, nom, accepte, delaiMs = 15000) {
  const debut = Date.now();
  const fiche = await attendreValeur(`fiche « ${nom} » sur l'appareil maître`,
    async () => (await lireTable(s, table)).find((f) => f.nom_complet === nom) ?? null,
    (f) => !!f && accepte(f), delaiMs, 50);
  return { fiche, ms: Date.now() - debut };
}

// ---------- team device ----------

export async function lancerChromium() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ARGUMENTS_CHROMIUM, timeout: 30000 });
}

export async function nouveauTelephone(navigateur) {
  const contexte = await navigateur.newContext({ viewport: { width: 390, height: 844 }, locale: 'fr-FR' });
  const page = await contexte.newPage();
  page.setDefaultTimeout(15000);
  return page;
}

export const adresseEquipe = (port, chemin = '/') => `http://${HOTE_EQUIPE}:${port}${chemin}`;
export const banniere = (page) => page.getByTestId('banniere-equipe');
export const jeton = (page) => page.evaluate(() => sessionStorage.getItem('zerpal-wifi-secondary-token'));

/** Waits until the text is in the element (or absent with `absent`). */
export async function attendreTexte(locator, texte, { absent = false, delaiMs = 15000 } = {}) {
  await attendreValeur(`${absent ? 'absence' : 'présence'} de « ${texte} »`,
    async () => ((await locator.first().textContent({ timeout: 1000 }).catch(() => '')) ?? '').includes(texte) !== absent,
    (v) => v, delaiMs, 150);
}

/** Joins with the invitation's code and personalises the secrets on first access. */
export async function premierAcces(page, port, c, code, nouveauMotDePasse, nouveauPin) {
  await page.goto(adresseEquipe(port, `/rejoindre-equipe?invite=${code}`), { timeout: 15000 });
  const securite = await page.evaluate(() => ({ sur: window.isSecureContext, subtle: !!globalThis.crypto.subtle }));
  verifier(!securite.sur && !securite.subtle, `la page du téléphone est un contexte sécurisé : ${JSON.stringify(securite)}`);
  const champCode = page.getByLabel("Code d'invitation à 6 chiffres *");
  await champCode.waitFor();
  verifier(await champCode.inputValue() === code, 'le code du lien ne remplit pas le champ');
  await page.getByRole('button', { name: "Valider le code d'invitation" }).click();
  await page.getByText(`Invitation validée pour ${c.nom_complet}.`, { exact: false }).waitFor();
  await page.getByLabel('Mot de passe initial (remis par le Propriétaire) *').fill(c.motDePasse);
  await page.getByLabel('Code PIN initial à 6 chiffres *').fill(c.pin);
  await page.getByLabel('Nouveau mot de passe personnel (6+ car.) *').fill(nouveauMotDePasse);
  await page.getByLabel('Confirmer le nouveau mot de passe *').fill(nouveauMotDePasse);
  await page.getByLabel('Nouveau PIN (6 chiffres) *').fill(nouveauPin);
  await page.getByLabel('Confirmer le nouveau PIN *').fill(nouveauPin);
  await page.getByRole('button', { name: "Enregistrer mes accès et ouvrir l'application" }).click();
  // Four derivations on a page without Web Crypto.
  await page.getByTestId('accueil').waitFor({ timeout: 60000 });
}

/** The clients' directory, from the phone's "Plus" drawer. */
export async function ouvrirAnnuaire(page) {
  // The bottom bar gives way to the keyboard while a field has the focus.
  await page.evaluate(() => (document.activeElement instanceof HTMLElement ? document.activeElement.blur() : undefined));
  if (!(await page.locator('#drawer-plus').isVisible())) await page.getByTestId('btn-nav-plus').click();
  await page.locator('#drawer-plus').getByRole('button', { name: /Clients & Assistant/ }).click();
  await page.getByTestId('module-module4').waitFor();
}

export async function creerContact(page, nom, zone = 'Bacongo') {
  await page.getByTestId('ajouter-module4').click();
  await page.getByTestId('champ-nom_complet').fill(nom);
  await page.getByTestId('champ-role_contact').selectOption('Couple mariés / Famille cliente');
  await page.getByTestId('champ-telephone').fill('+242 06 555 0199');
  await page.getByTestId('champ-zone_specialite').fill(zone);
  await page.getByTestId('champ-statut').selectOption('Client confirmé');
  await page.getByTestId('bouton-enregistrer').click();
}

/** Opens the edit form of the contact found by a search on its name and types the zone (not saved). */
export async function saisirZone(page, nom, zone) {
  await page.getByTestId('recherche-module4').fill(nom);
  await page.getByTestId('liste-module4').locator('td.zerpal-cellule-telephone').first().click();
  await page.getByTestId('modifier-fiche-module4').click();
  await page.getByTestId('champ-zone_specialite').fill(zone);
}

export async function modifierZone(page, nom, zone) {
  await saisirZone(page, nom, zone);
  await page.getByRole('button', { name: 'Mettre à jour' }).click();
  await page.getByTestId('recherche-module4').fill('');
}

/** The snapshot the server hands the phone, read with the phone's own token. */
export async function snapshotServeur(port, token) {
  const r = await fetch(`http://127.0.0.1:${port}/api/wifi/snapshot`, { headers: { Authorization: `Bearer ${token}` }, signal: AbortSignal.timeout(5000) });
  verifier(r.ok, `snapshot : ${r.status}`);
  return r.json();
}

/** Median and maximum of a list of durations. */
export function resume(durees) {
  const t = [...durees].sort((a, b) => a - b);
  const milieu = Math.floor(t.length / 2);
  return { mediane: t.length % 2 ? t[milieu] : (t[milieu - 1] + t[milieu]) / 2, max: t.at(-1) };
}
