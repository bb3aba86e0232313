// Two devices, real parts: the desktop program under Xvfb (WebKitWebDriver) is the main device and
// shares from its Équipe screen; Debian's Chromium (Playwright) is a team member's phone on the LAN
// server's plain-HTTP page. The scenarios run in order on one desktop session and one phone.
// Ends with "deux-appareils: N passed, M failed".
import { existsSync } from 'node:fs';
import {
  arreterPartage, attendreFicheMaitre, attendreTexte, attendreValeur, banniere, creerCollaborateur, creerContact, demarrerPartage,
  demarrerPilote, HOTE_EQUIPE, jeton, lancerChromium, lireTable, modifierZone, nouveauTelephone, ouvrirAnnuaire, ouvrirEquipe, ouvrirMaitre,
  premierAcces, saisirZone, snapshotServeur, verifier,
} from './outils.mjs';
import { portLibre } from '../port-libre.mjs';

const BINAIRE = process.env.LUMIVANE_BINAIRE;
const TABLE = 'clients_equipe_photo';
const AWA = { identifiant: 'awa', nom_complet: 'Awa Mabiala', role: 'operateur', pin: '111111', motDePasse: 'initial1' };
const LEA = { identifiant: 'lea', nom_complet: 'Léa Okemba', role: 'lecteur', pin: '333333', motDePasse: 'initial3' };

const etat = { maitre: null, port: 0, telephone: null, navigateur: null };

/** The desktop's module list of the clients' directory, searched for a name: the text of its rows. */
async function listeMaitre(s, nom) {
  await s.cliquer('[data-testid="nav-module4"]');
  await s.attendreQue(`return !!document.querySelector('[data-testid="recherche-module4"]');`);
  await s.saisir('[data-testid="recherche-module4"]', nom);
  return s.attendreQue(`const t = document.querySelector('[data-testid="liste-module4"]')?.innerText ?? '';
    return t.includes(${JSON.stringify(nom)}) ? t : '';`);
}

/** The main device edits the zone of a contact through its own module screen. */
async function modifierZoneMaitre(s, nom, zone) {
  await listeMaitre(s, nom);
  await s.attendreQue(`return !!document.querySelector('[data-testid="modifier-ligne-module4"]');`);
  await s.cliquer('[data-testid="modifier-ligne-module4"]');
  await s.attendreQue(`return !!document.querySelector('[data-testid="champ-zone_specialite"]');`);
  await s.saisir('[data-testid="champ-zone_specialite"]', zone);
  await s.executer(`[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Mettre à jour')).click();`);
  await s.attendreQue(`return /Modifications enregistrées/.test(document.querySelector('[data-testid="message-info-module"]')?.textContent ?? '');`);
}

const SCENARIOS = {
  async 'le partage démarre depuis l\'écran Équipe ; une invitation est créée, le téléphone la rejoint et personnalise ses accès'() {
    const s = etat.maitre;
    etat.port = await demarrerPartage(s);
    const { code, lien } = await creerCollaborateur(s, AWA);
    verifier(lien === `http://${lien.split('/')[2]}/rejoindre-equipe?invite=${code}` && lien.includes(`:${etat.port}/`),
      `lien d'invitation pendant le partage : ${lien}`);
    const page = etat.telephone;
    await premierAcces(page, etat.port, AWA, code, 'personnel9', '654321');
    await attendreTexte(banniere(page), 'Connecté au Wi-Fi équipe · Awa Mabiala (Opérateur)');
    await page.getByText('Mode collaborateur').waitFor();
    // The owner sees the device, and the account no longer asks for a first access.
    await s.attendreQue(`return /Awa Mabiala \\(awa\\)/.test(document.querySelector('[data-testid="table-appareils"]')?.innerText ?? '');`, 15000);
  },

  async 'le téléphone voit les exemples de l\'appareil maître'() {
    const exemples = (await lireTable(etat.maitre, TABLE)).filter((f) => f.est_exemple);
    verifier(exemples.length > 0, 'aucun exemple dans l\'annuaire du maître');
    const page = etat.telephone;
    await ouvrirAnnuaire(page);
    for (const f of exemples.slice(0, 2)) await page.getByText(f.nom_complet).first().waitFor();
  },

  async 'un contrat créé puis modifié sur le téléphone est dans la base du maître en quelques secondes'() {
    const page = etat.telephone;
    await page.getByTestId('barre-navigation-bas').getByRole('button', { name: /Contrats & Events/ }).click();
    await page.getByTestId('module-module1').waitFor();
    await page.getByTestId('ajouter-module1').click();
    await page.getByTestId('champ-nom_client').fill('Chancelle & Brice Moukala');
    await page.getByTestId('champ-lieu_ceremonie').fill('Paroisse Saint-Pierre Claver, Talangaï');
    await page.getByTestId('champ-type_evenement').selectOption('Mariage coutumier (Dot)');
    await page.getByTestId('champ-formule_choisie').selectOption('Pack Dot + Tirages Encadrés');
    await page.getByTestId('champ-quantite').fill('1');
    await page.getByTestId('champ-prix_unitaire').fill('250000');
    await page.getByTestId('champ-montant_verse').fill('100000');
    await page.getByTestId('champ-mode_paiement').selectOption('Airtel Money');
    await page.getByTestId('champ-statut').selectOption('Réservé — Acompte reçu');
    const t0 = Date.now();
    await page.getByTestId('bouton-enregistrer').click();
    const parNom = (f) => f.nom_client === 'Chancelle & Brice Moukala';
    const creee = await attendreValeur('contrat créé sur l\'appareil maître',
      async () => (await lireTable(etat.maitre, 'prestations_mariages')).find(parNom) ?? null, (f) => !!f, 15000, 50);
    const msCreation = Date.now() - t0;
    verifier(creee.version_enregistrement === 1 && Number(creee.reste_a_payer) === 150000, `contrat créé : ${JSON.stringify(creee)}`);
    await page.getByTestId('recherche-module1').fill('Moukala');
    await page.getByTestId('liste-module1').locator('td.zerpal-cellule-telephone').first().click();
    await page.getByTestId('modifier-fiche-module1').click();
    await page.getByTestId('champ-montant_verse').fill('250000');
    const t1 = Date.now();
    await page.getByRole('button', { name: 'Mettre à jour' }).click();
    const modifie = await attendreValeur('contrat modifié sur l\'appareil maître',
      async () => (await lireTable(etat.maitre, 'prestations_mariages')).find(parNom) ?? null,
      (f) => Number(f?.montant_verse) === 250000, 15000, 50);
    const msModification = Date.now() - t1;
    verifier(modifie.id === creee.id && modifie.version_enregistrement === 2 && Number(modifie.reste_a_payer) === 0,
      `contrat modifié : ${JSON.stringify(modifie)}`);
    await page.getByTestId('recherche-module1').fill('');
    console.log(`    latence téléphone → base du maître (contrat) : création ${msCreation} ms, modification ${msModification} ms`);
  },

  async 'une fiche créée puis modifiée sur le téléphone est dans la base du maître en quelques secondes'() {
    const page = etat.telephone;
    await ouvrirAnnuaire(page);
    const t0 = Date.now();
    await creerContact(page, 'Famille Loemba');
    const creee = await attendreFicheMaitre(etat.maitre, TABLE, 'Famille Loemba', (f) => f.version_enregistrement === 1);
    const msCreation = Date.now() - t0;
    verifier(creee.fiche.zone_specialite === 'Bacongo' && creee.fiche.est_exemple === false, `fiche créée : ${JSON.stringify(creee.fiche)}`);
    const t1 = Date.now();
    await modifierZone(page, 'Loemba', 'Moungali');
    const modifiee = await attendreFicheMaitre(etat.maitre, TABLE, 'Famille Loemba', (f) => f.zone_specialite === 'Moungali');
    const msModification = Date.now() - t1;
    verifier(modifiee.fiche.version_enregistrement === 2 && modifiee.fiche.id === creee.fiche.id, `fiche modifiée : ${JSON.stringify(modifiee.fiche)}`);
    console.log(`    latence téléphone → base du maître : création ${msCreation} ms, modification ${msModification} ms`);
  },

  async 'une modification des deux côtés : 409, dialogue, « Garder ma version locale » ; le maître montre la version du téléphone'() {
    const page = etat.telephone;
    await saisirZone(page, 'Loemba', 'Talangaï');
    await modifierZoneMaitre(etat.maitre, 'Loemba', 'Makélékélé');
    // The server hands out the main device's version before the phone saves its own.
    const token = await jeton(page);
    await attendreValeur('version du maître dans le snapshot', async () =>
      (await snapshotServeur(etat.port, token)).tables[TABLE].find((f) => f.nom_complet === 'Famille Loemba')?.zone_specialite,
    (z) => z === 'Makélékélé');
    await page.getByRole('button', { name: 'Mettre à jour' }).click();
    const dialogue = page.getByTestId('modal-conflits-sync');
    await dialogue.waitFor();
    await attendreTexte(dialogue, 'Talangaï');
    await attendreTexte(dialogue, 'Makélékélé');
    await dialogue.getByRole('button', { name: 'Garder ma version locale' }).click();
    await dialogue.waitFor({ state: 'detached' });
    const { fiche } = await attendreFicheMaitre(etat.maitre, TABLE, 'Famille Loemba', (f) => f.zone_specialite === 'Talangaï');
    verifier(fiche.version_enregistrement === 4, `version après le choix : ${fiche.version_enregistrement}`);
    const texte = await listeMaitre(etat.maitre, 'Loemba');
    verifier(texte.includes('Talangaï') && !texte.includes('Makélékélé'), `liste du maître : ${texte}`);
    await ouvrirEquipe(etat.maitre);
  },

  async 'partage arrêté : les modifications attendent avec leur nombre, puis rejouent dans l\'ordre au redémarrage'() {
    const s = etat.maitre;
    const page = etat.telephone;
    await arreterPartage(s);
    await page.getByTestId('recherche-module4').fill('');
    await creerContact(page, 'Famille Itoua');
    await attendreTexte(page.getByTestId('message-info-module'), 'Hors ligne');
    await modifierZone(page, 'Itoua', 'Ouenzé');
    await attendreTexte(banniere(page), '2 opération(s) en attente');
    await modifierZone(page, 'Itoua', 'Mfilou');
    await attendreTexte(banniere(page), '3 opération(s) en attente');
    const port = await demarrerPartage(s);
    verifier(port === etat.port, `port après le redémarrage : ${port}`);
    await attendreTexte(banniere(page), 'en attente', { absent: true, delaiMs: 20000 });
    const { fiche } = await attendreFicheMaitre(s, TABLE, 'Famille Itoua', (f) => f.zone_specialite === 'Mfilou');
    // Applied in order: the creation, then each edit on top of the one before.
    verifier(fiche.version_enregistrement === 3, `version rejouée : ${fiche.version_enregistrement}`);
    verifier((await lireTable(s, TABLE)).filter((f) => f.nom_complet === 'Famille Itoua').length === 1, 'fiche rejouée en double');
  },

  async 'un rechargement garde la session'() {
    const page = etat.telephone;
    await page.reload();
    await attendreTexte(banniere(page), 'Awa Mabiala');
    await page.getByTestId('accueil').waitFor();
  },

  async 'le propriétaire révoque l\'appareil : le téléphone revient à la connexion avec le message du serveur'() {
    const s = etat.maitre;
    const page = etat.telephone;
    await s.attendreQue(`return [...document.querySelectorAll('[data-testid="table-appareils"] button')].some((b) => b.textContent.includes('Révoquer cet appareil'));`);
    await s.executer(`[...document.querySelectorAll('[data-testid="table-appareils"] button')].find((b) => b.textContent.includes('Révoquer cet appareil')).click();`);
    await page.getByText('Session révoquée par le Propriétaire.').waitFor({ timeout: 15000 });
    await page.getByRole('tab', { name: 'Connexion directe' }).waitFor();
    verifier(await jeton(page) === null, 'le jeton reste en mémoire de session');
    await s.attendreQue(`return !!document.querySelector('[data-testid="aucun-appareil"]');`, 15000);
  },

  async 'un téléphone « lecteur » ne peut pas écrire et une écriture forcée reçoit 403'() {
    const { code } = await creerCollaborateur(etat.maitre, LEA);
    const page = await nouveauTelephone(etat.navigateur);
    try {
      await premierAcces(page, etat.port, LEA, code, 'personnel3', '363636');
      await attendreTexte(banniere(page), 'Léa Okemba (Lecteur)');
      await ouvrirAnnuaire(page);
      await page.getByText('Famille Loemba').first().waitFor();
      verifier(await page.getByTestId('ajouter-module4').count() === 0, 'bouton d\'ajout visible pour un lecteur');
      await page.getByTestId('liste-module4').locator('td.zerpal-cellule-telephone').first().click();
      verifier(await page.getByTestId('modifier-fiche-module4').count() === 0, 'bouton de modification visible pour un lecteur');
      const statut = await page.evaluate(async () => {
        const r = await fetch('/api/wifi/mutate', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${sessionStorage.getItem('zerpal-wifi-secondary-token')}` },
          body: JSON.stringify({ op_uuid: 'force-lecteur-1', type: 'upsert', table: 'clients_equipe_photo', record: { id: 'x', nom_complet: 'Intrus' }, force: true }),
        });
        return [r.status, (await r.json()).erreur];
      });
      verifier(statut[0] === 403 && statut[1] === 'Rôle Lecteur : accès strictement en lecture seule.', `écriture forcée : ${JSON.stringify(statut)}`);
    } finally {
      await page.context().close();
    }
  },
};


async function principal() {
  verifier(BINAIRE && existsSync(BINAIRE), `binaire introuvable : ${BINAIRE}`);
  // The desktop program (started by the driver, which passes this environment on) shares on a
  // free port of this run instead of the studio's, and answers the phone's host name.
  process.env.LUMIVANE_ESSAI_PORT_WIFI = String(await portLibre());
  process.env.LUMIVANE_ESSAI_HOTES_WIFI = HOTE_EQUIPE;
  const pilote = await demarrerPilote(Number(process.env.LUMIVANE_PORT_WEBDRIVER ?? 4467));
  let ok = 0;
  let ko = 0;
  try {
    etat.maitre = await ouvrirMaitre(pilote, BINAIRE);
    etat.navigateur = await lancerChromium();
    etat.telephone = await nouveauTelephone(etat.navigateur);
    const filtre = process.argv[2];
    for (const [nom, scenario] of Object.entries(SCENARIOS)) {
      if (filtre && !nom.includes(filtre)) continue;
      try {
        await scenario();
        ok++;
        console.log(`  ✓ ${nom}`);
      } catch (e) {
        ko++;
        console.log(`  ✗ ${nom}\n    ${e instanceof Error ? e.message : e}`);
      }
    }
  } finally {
    await etat.navigateur?.close().catch(() => {});
    await etat.maitre?.fermer().catch(() => {});
    pilote.arreter();
  }
  console.log(`deux-appareils: ${ok} passed, ${ko} failed`);
  process.exit(ko ? 1 : 0);
}

principal().catch((e) => {
  console.log(`  ✗ harnais : ${e instanceof Error ? e.message : e}`);
  console.log('deux-appareils: 0 passed, 1 failed');
  process.exit(1);
});
