// Encrypted backup with 10 000 contracts, in Debian's Chromium, on the real application:
//   - export: from the click on "Chiffrer et enregistrer" to the downloaded file;
//   - restore: from the click on "Déchiffrer et restaurer" to the success message (the file is
//     read when it is chosen, timed apart);
// each with the key derivation, and without it (the same PBKDF2 timed alone in the page, median
// of three, subtracted). Long tasks (over 50 ms) seen by the page during each run are reported;
// the goal is ≤ 3 s beyond the derivation, with no task over 200 ms or a step shown meanwhile.
// The figures are printed as figure lines, the steps of each run as plain lines.
// Usage: node bench/sauvegarde/mesurer.mjs <built application folder>
import { pourBanc } from '../commun/figure.mjs';
import { servir } from '../commun/serveur-statique.mjs';
import { statSync, mkdtempSync, rmSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from '@playwright/test';

const [dossier] = process.argv.slice(2);
const NOMBRE = 10_000;
const PHRASE = 'phrase du banc de sauvegarde';
const OBJECTIF = '<= 3000';
const figure = pourBanc('sauvegarde');

async function ecrireContrats(page, n) {
  await page.evaluate(async (n) => {
    const debut = Date.parse('2026-01-01T08:00:00.000Z');
    const fiches = [];
    for (let i = 0; i < n; i++) {
      const instant = new Date(debut + i * 61_000).toISOString();
      const quantite = 1 + (i % 3);
      const prix = 50000 + 5000 * (i % 80);
      fiches.push({
        id: crypto.randomUUID(), op_uuid: crypto.randomUUID(), version_enregistrement: 1 + (i % 4), cree_le: instant, modifie_le: instant,
        est_exemple: false, est_formation: false,
        numero_contrat: `PRE-2026-${String(i).padStart(5, '0')}`, date_evenement: '12/06/2027', date_livraison: '30/07/2027',
        nom_client: `Élodie Mabiala & Médard Nkounkou ${i}`, lieu_ceremonie: 'Basilique Sainte-Anne',
        type_evenement: 'Mariage civil + religieux + soirée', formule_choisie: 'Pack Royal (Photo + Album Luxe + Assistant)',
        quantite, prix_unitaire: prix, montant_total: quantite * prix, montant_verse: 100000,
        reste_a_payer: Math.max(0, quantite * prix - 100000), mode_paiement: 'MTN Mobile Money', statut: 'En tri & retouche',
        observations: `Horaires mairie ${8 + (i % 4)} h, église ${12 + (i % 4)} h ; assistant affecté, album cuir 30×30.`,
      });
    }
    await new Promise((ok, ko) => {
      const ouverture = indexedDB.open('zerpal_com_zerpal_lumivane');
      ouverture.onerror = () => ko(ouverture.error);
      ouverture.onsuccess = () => {
        const tx = ouverture.result.transaction('prestations_mariages', 'readwrite');
        for (const f of fiches) tx.objectStore('prestations_mariages').put(f);
        tx.oncomplete = () => {
          ouverture.result.close();
          ok();
        };
        tx.onerror = () => ko(tx.error);
      };
    });
  }, n);
}

/** The same derivation the application runs, alone: median of three, in ms. */
async function derivation(page) {
  return page.evaluate(async () => {
    const fois = [];
    for (let k = 0; k < 3; k++) {
      const t0 = performance.now();
      const cle = await crypto.subtle.importKey('raw', new TextEncoder().encode('phrase du banc de sauvegarde'), 'PBKDF2', false, ['deriveBits']);
      await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: crypto.getRandomValues(new Uint8Array(16)), iterations: 600000 }, cle, 256);
      fois.push(performance.now() - t0);
    }
    return fois.sort((a, b) => a - b)[1];
  });
}

/** Starts collecting the page's long tasks; `relever` gives them and starts again. */
async function installerTachesLongues(page) {
  await page.evaluate(() => {
    window.__taches = [];
    new PerformanceObserver((l) => {
      for (const e of l.getEntries()) window.__taches.push(e.duration);
    }).observe({ type: 'longtask', buffered: false });
  });
}
/** Records when the dialog's step line changes, to split a run into its steps. */
async function suivreEtapes(page) {
  await page.evaluate(() => {
    window.__etapes = [[performance.now(), 'début']];
    const cible = document.querySelector('[data-testid="etape-sauvegarde"]');
    new MutationObserver(() => window.__etapes.push([performance.now(), cible.textContent])).observe(cible, { childList: true, subtree: true, characterData: true });
  });
}
async function etapesRelevees(page, finTexte) {
  const e = await page.evaluate(() => window.__etapes);
  const morceaux = [];
  for (let i = 0; i < e.length; i++) {
    const fin = i + 1 < e.length ? e[i + 1][0] : null;
    if (fin !== null && e[i][1]) morceaux.push(`${e[i][1] || finTexte} ${(fin - e[i][0]).toFixed(0)} ms`);
  }
  return morceaux.join(' · ');
}
async function relever(page) {
  return page.evaluate(() => {
    const t = window.__taches;
    window.__taches = [];
    return t;
  });
}
/** The longest task and the count of tasks over 200 ms: no goal of their own, a step shown meanwhile being enough. */
function figuresTaches(nom, t) {
  figure(`${nom} : tâche la plus longue`, t.length ? Math.max(...t) : 0, 'ms');
  figure(`${nom} : tâches > 200 ms`, t.filter((d) => d > 200).length, 'tâches');
}
const ms = (x) => `${x.toFixed(0)} ms`;

const serveur = await servir(dossier);
const adresse = `http://127.0.0.1:${serveur.address().port}/index.html`;
const navigateur = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
const temporaire = mkdtempSync(join(tmpdir(), 'banc-sauvegarde-'));
try {
  const contexte = await navigateur.newContext({ viewport: { width: 1280, height: 900 }, locale: 'fr-FR', acceptDownloads: true });
  const page = await contexte.newPage();
  await page.goto(adresse);
  await page.getByLabel('Identifiant du Propriétaire *').fill('proprietaire');
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill('123456');
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await page.getByTestId('accueil').waitFor();
  await ecrireContrats(page, NOMBRE);
  await page.reload();
  await page.getByTestId('kpi-total-fiches').filter({ hasText: String(NOMBRE) }).waitFor({ timeout: 60_000 });
  await page.getByTestId('bouton-parametres').click();
  await page.getByTestId('ecran-parametres').waitFor();
  await installerTachesLongues(page);
  const derive = await derivation(page);
  await relever(page);

  console.log(`== Sauvegarde chiffrée — ${NOMBRE} contrats, Chromium ${navigateur.version()}, ${cpus().length} cœurs, charge ${loadavg()[0].toFixed(2)}`);
  figure('dérivation PBKDF2 600 000 seule (médiane de 3)', derive, 'ms');

  // Export.
  await page.getByTestId('exporter-sauvegarde').click();
  await page.getByTestId('phrase-sauvegarde').fill(PHRASE);
  await suivreEtapes(page);
  let t0 = Date.now();
  const [telechargement] = await Promise.all([
    page.waitForEvent('download', { timeout: 120_000 }),
    page.getByRole('button', { name: 'Chiffrer et enregistrer' }).click(),
  ]);
  const dureeExport = Date.now() - t0;
  const tachesExport = await relever(page);
  console.log(`  étapes de l'export : ${await etapesRelevees(page)}`);
  const fichier = join(temporaire, telechargement.suggestedFilename());
  await telechargement.saveAs(fichier);
  await page.getByTestId('message-parametres').filter({ hasText: 'Sauvegarde chiffrée AES-256-GCM créée.' }).waitFor();
  const taille = statSync(fichier).size;
  figure('export, dérivation comprise', dureeExport, 'ms');
  figure('export hors dérivation', dureeExport - derive, 'ms', OBJECTIF);
  figure('taille du fichier de sauvegarde', taille / 1e6, 'Mo');
  figuresTaches('export', tachesExport);

  // Restore, twice: after a day's changes (the usual case: only what differs is written), then
  // onto an emptied table (every record written). The file is read when chosen, then decrypted
  // and written.
  await changerContrats(page, 100);
  await restaurer(page, fichier, derive, 'restauration après 300 changements');
  await viderContrats(page);
  await restaurer(page, fichier, derive, 'restauration sur une table vide');
} finally {
  await navigateur.close();
  serveur.close();
  rmSync(temporaire, { recursive: true, force: true });
}

async function restaurer(page, fichier, derive, nom) {
  // The last message goes first, so that the one awaited below is this restore's.
  const message = page.getByTestId('message-parametres');
  if (await message.count()) await message.getByRole('button', { name: 'Fermer' }).click();
  let t0 = Date.now();
  await page.getByTestId('restaurer-sauvegarde').setInputFiles(fichier);
  await page.getByTestId('phrase-sauvegarde').waitFor({ timeout: 60_000 });
  const dureeLecture = Date.now() - t0;
  await page.getByTestId('phrase-sauvegarde').fill(PHRASE);
  await relever(page);
  await suivreEtapes(page);
  t0 = Date.now();
  await page.getByRole('button', { name: 'Déchiffrer et restaurer' }).click();
  await page.getByTestId('message-parametres').filter({ hasText: `Sauvegarde restaurée : 5 module(s), ${NOMBRE} fiche(s).` }).waitFor({ timeout: 120_000 });
  const duree = Date.now() - t0;
  const taches = await relever(page);
  console.log(`  étapes de la ${nom} : ${await etapesRelevees(page)}`);
  figure(`${nom} : lecture du fichier choisi`, dureeLecture, 'ms');
  figure(`${nom}, dérivation comprise`, duree, 'ms');
  figure(`${nom} hors dérivation`, duree - derive, 'ms', OBJECTIF);
  figuresTaches(nom, taches);
}

/** A day's work since the backup: `n` contracts changed, `n` deleted and `n` added. */
async function changerContrats(page, n) {
  await surTableContrats(page, 'changer', n);
}
async function viderContrats(page) {
  await surTableContrats(page, 'vider', 0);
}
async function surTableContrats(page, quoi, n) {
  await page.evaluate(async ([quoi, n]) => {
    await new Promise((ok, ko) => {
      const ouverture = indexedDB.open('zerpal_com_zerpal_lumivane');
      ouverture.onerror = () => ko(ouverture.error);
      ouverture.onsuccess = () => {
        const tx = ouverture.result.transaction('prestations_mariages', 'readwrite');
        const table = tx.objectStore('prestations_mariages');
        if (quoi === 'vider') table.clear();
        else {
          const lecture = table.getAll(null, 2 * n);
          lecture.onsuccess = () => {
            const fiches = lecture.result;
            for (const f of fiches.slice(0, n)) table.put({ ...f, statut: 'Livré', modifie_le: new Date().toISOString() });
            for (const f of fiches.slice(n, 2 * n)) table.delete(f.id);
            for (let i = 0; i < n; i++) table.put({ ...fiches[0], id: crypto.randomUUID(), op_uuid: crypto.randomUUID() });
          };
        }
        tx.oncomplete = () => {
          ouverture.result.close();
          ok();
        };
        tx.onerror = () => ko(tx.error);
      };
    });
  }, [quoi, n]);
}
