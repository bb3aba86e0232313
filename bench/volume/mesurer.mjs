// A decade of records: 100 000 contracts in module 1 (written through the store's own save path,
// each with its journal entry), on the real application in Debian's Chromium. Figures and goals:
//   home screen counts ≤ 250 ms; first opening of the module ≤ 1 s to the painted list (the
//   list's first rows were kept by the saves themselves, the module not opened in the session
//   that wrote them; again after a contract saved while the list was not shown; and for a
//   database whose kept rows were lost, as one written by an earlier version: the first session
//   waits for the home screen's reading, reported, and the next one opens on the rows that
//   reading kept), and the whole list in memory ≤ 2 s after the click (a search then covers every
//   record); a search keystroke ≤ 50 ms (max over 30); a sort click ≤ 300 ms; the page's memory;
//   verifying the journal's chain of 100 000 entries ≤ 3 s, with progress on the journal screen.
// Each figure is printed as a figure line (bench/commun/figure.mjs).
// The browser profile is kept in build/banc-volume-profil: a later run reuses the records written
// (BANC_VOLUME_NEUF=1 starts from an empty profile).
// Usage: node bench/volume/mesurer.mjs <built application folder> (DETAIL=1 prints every keystroke and click)
import { rmSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ouvrirChromium } from '../commun/banc-navigateur.mjs';
import { figuresSerie, installerChrono } from '../commun/chrono-page.mjs';
import { pourBanc } from '../commun/figure.mjs';
import { servir } from '../commun/serveur-statique.mjs';

const [dossier] = process.argv.slice(2);
const NOMBRE = Number(process.env.BANC_VOLUME_NOMBRE ?? 100_000);
const PORT = Number(process.env.BANC_VOLUME_PORT ?? 4316);
const PIN = '123456';
const OBJECTIFS = { comptes: 250, ouverture: 1000, listeComplete: 2000, frappe: 50, tri: 300, journal: 3000 };
const profil = join(fileURLToPath(new URL('../..', import.meta.url)), 'build', 'banc-volume-profil');
if (process.env.BANC_VOLUME_NEUF) rmSync(profil, { recursive: true, force: true });

const figure = pourBanc('volume');
const rapporter = (nom, valeurs, objectif) => figuresSerie(figure, nom, valeurs, objectif);

/** Writes contracts through the store until module 1 holds `n`; returns the number written and the time taken. */
async function completer(page, n) {
  return page.evaluate(async (n) => {
    const m = window.__ZERPAL_MAGASIN__;
    const deja = (await m.compterFichesParTable()).prestations_mariages ?? 0;
    const prenoms = ['Grâce', 'Junior', 'Nathan', 'Élodie', 'Médard', 'Chancelle', 'Rodrigue', 'Aïcha', 'Brice', 'Océane', 'Fabrice', 'Merveille'];
    const noms = ['Mabiala', 'Nkounkou', 'Okemba', 'Ngoma', 'Loubaki', 'Mavoungou', 'Bouesso', 'Kimbembé', 'Makosso', 'Ndinga', 'Samba', 'Tchibinda'];
    const lieux = ['Basilique Sainte-Anne', 'Mairie de Bacongo', 'Paroisse Saint-Esprit', 'Salle Le Diamant', 'Jardin familial, Talangaï'];
    const types = ['Mariage civil + religieux + soirée', 'Mariage coutumier (Dot)', 'Baptême & Réception', 'Fiançailles / Séance couple', 'Anniversaire / Gala VIP'];
    const formules = ['Pack Royal (Photo + Album Luxe + Assistant)', 'Pack Essentiel Journée Complète', 'Pack Baptême Demi-journée', 'Pack Dot + Tirages Encadrés', 'Sur-mesure multi-journées'];
    const modes = ['MTN Mobile Money', 'Airtel Money', 'Orange Money', 'Wave', 'Espèces studio', 'Virement bancaire'];
    const statuts = ['Réservé — Acompte reçu', 'Prise de vue effectuée', 'En tri & retouche', 'Album & Clé USB livrés', 'Soldé & Clôturé'];
    let graine = 42 + deja;
    const hasard = (k) => {
      graine = (graine * 1103515245 + 12345) % 2147483648;
      return graine % k;
    };
    const deux = (x) => String(x).padStart(2, '0');
    const valeurs = (i) => {
      const quantite = 1 + hasard(3);
      const prix = 50000 + 5000 * hasard(80);
      const verse = Math.min(quantite * prix, 10000 * hasard(60));
      const date = `${deux(1 + hasard(28))}/${deux(1 + hasard(12))}/${2016 + hasard(11)}`;
      return {
        numero_contrat: `PRE-${String(i).padStart(6, '0')}`, date_evenement: date, date_livraison: date,
        nom_client: `${prenoms[hasard(12)]} ${noms[hasard(12)]} & ${prenoms[hasard(12)]} ${noms[hasard(12)]}`,
        lieu_ceremonie: lieux[hasard(5)], type_evenement: types[hasard(5)], formule_choisie: formules[hasard(5)],
        quantite, prix_unitaire: prix, montant_total: quantite * prix, montant_verse: verse,
        reste_a_payer: Math.max(0, quantite * prix - verse), mode_paiement: modes[hasard(6)], statut: statuts[hasard(5)],
        observations: `Horaires mairie ${8 + hasard(4)} h, église ${12 + hasard(4)} h ; album ${hasard(2) ? 'cuir' : 'lin'} 30×30.`,
      };
    };
    const t0 = performance.now();
    // Saves are handed to the store a few hundred at a time: each is its own transaction (record,
    // tombstones, journal entry), which IndexedDB runs one after the other.
    for (let i = deja; i < n; i += 500) {
      const lot = [];
      for (let j = i; j < Math.min(n, i + 500); j++) lot.push(m.enregistrerFiche('prestations_mariages', valeurs(j), 'banc-volume'));
      await Promise.all(lot);
    }
    return { ecrites: Math.max(0, n - deja), duree: performance.now() - t0 };
  }, n);
}

/** The home screen of a fresh page with its counts, then the timing helpers. */
async function attendreAccueil(page) {
  await page.getByTestId('kpi-total-fiches').filter({ hasText: new RegExp(`^${NOMBRE}`) }).waitFor();
  await page.waitForFunction(() => !!window.__ZERPAL_MAGASIN__);
  await installerChrono(page);
}

/**
 * Click on module 1 → first rows painted; then the time from the click until the whole table is
 * read (the list's busy mark gone), with its own goal where the opening has one.
 */
async function mesurerPremiereOuverture(page, nom, objectif) {
  const tClic = Date.now();
  const premiere = await page.evaluate(() =>
    window.__mesurer(() => document.querySelector('[data-testid="nav-module1"]').click(), '[data-testid="liste-module1"] tbody tr'));
  const conservees = await page.evaluate(() => document.querySelector('[data-testid="module-module1"]')?.getAttribute('aria-busy') === 'true');
  rapporter(nom, [premiere], objectif);
  await page.locator('[data-testid="module-module1"][aria-busy="false"]').waitFor();
  figure(`${nom} : liste complète en mémoire après le clic`, Date.now() - tClic, 'ms',
    objectif === undefined ? null : `<= ${OBJECTIFS.listeComplete}`);
  if (conservees) console.log(`  (${nom} : peinte avant la fin de la lecture de la table)`);
  await page.waitForTimeout(2000);
}

/** Drops the list's kept first rows, as a database written by an earlier version has none. */
async function oublierLignesConservees(page) {
  await page.evaluate(() => new Promise((ok, ko) => {
    const o = indexedDB.open('zerpal_com_zerpal_lumivane');
    o.onerror = () => ko(o.error);
    o.onsuccess = () => {
      const tx = o.result.transaction('meta', 'readwrite');
      for (const mode of ['operationnel', 'formation']) tx.objectStore('meta').delete(`tete_liste:prestations_mariages:${mode}`);
      tx.oncomplete = () => ok(o.result.close());
    };
  }));
}

/** Waits (at most a minute) until the list's first rows are kept again. */
async function attendreLignesConservees(page) {
  const limite = Date.now() + 60_000;
  for (;;) {
    const gardee = await page.evaluate(() => new Promise((ok, ko) => {
      const o = indexedDB.open('zerpal_com_zerpal_lumivane');
      o.onerror = () => ko(o.error);
      o.onsuccess = () => {
        const lue = o.result.transaction('meta', 'readonly').objectStore('meta').get('tete_liste:prestations_mariages:operationnel');
        lue.onsuccess = () => ok((o.result.close(), lue.result !== undefined));
      };
    }));
    if (gardee) return;
    if (Date.now() > limite) throw new Error("les premières lignes n'ont pas été gardées en une minute");
    await page.waitForTimeout(500);
  }
}

async function connecter(page) {
  await page.goto(`http://127.0.0.1:${PORT}/index.html`);
  // A reload within the session goes straight to the home screen.
  await page.locator('[data-testid="assistant-initialisation"], [data-testid="ecran-pin"], [data-testid="accueil"]').first().waitFor({ timeout: 300_000 });
  if (await page.getByTestId('accueil').count()) return;
  if (await page.getByTestId('assistant-initialisation').count()) {
    await page.getByLabel('Identifiant du Propriétaire *').fill('proprietaire');
    await page.getByLabel('Code PIN personnel (6 chiffres) *').fill(PIN);
    await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  } else {
    const champ = page.getByLabel('Compte *');
    if ((await champ.evaluate((e) => e.tagName)) !== 'SELECT') await champ.fill('proprietaire');
    await page.getByLabel('Code PIN (6 chiffres) *').fill(PIN);
    await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
  }
  await page.getByTestId('accueil').waitFor({ timeout: 300_000 });
}

const serveur = await servir(dossier, PORT);
const navigateur = await ouvrirChromium({ profil, viewport: { width: 1280, height: 900 }, locale: 'fr-FR' });
try {
  const page = navigateur.contexte.pages()[0] ?? (await navigateur.contexte.newPage());
  page.setDefaultTimeout(120_000);
  await connecter(page);
  await page.waitForFunction(() => !!window.__ZERPAL_MAGASIN__);
  const generation = await completer(page, NOMBRE);
  console.log(`== Volume — ${NOMBRE} contrats, Chromium ${navigateur.version}, ${cpus().length} cœurs, charge ${loadavg()[0].toFixed(2)}`);
  // Names stay the same from run to run, so that runs compare; counts are figures of their own.
  if (generation.ecrites) {
    figure('contrats écrits par la sauvegarde du magasin avant la mesure', generation.ecrites, 'fiches');
    figure('durée de ces écritures', generation.duree / 1000, 's');
  }

  // A fresh page: nothing kept in memory from the writing.
  const tDemarrage = Date.now();
  await connecter(page);
  await attendreAccueil(page);
  figure("rechargement de la page jusqu'à l'accueil compté", Date.now() - tDemarrage, 'ms');

  const comptes = [];
  for (let i = 0; i < 5; i++) {
    comptes.push(await page.evaluate(async () => {
      const t0 = performance.now();
      await window.__ZERPAL_MAGASIN__.compterFichesParTable();
      return performance.now() - t0;
    }));
  }
  rapporter("Comptes de l'accueil (5 tables, fiches hors formation)", comptes, OBJECTIFS.comptes);

  await mesurerPremiereOuverture(page, 'Première ouverture du module 1 → liste peinte', OBJECTIFS.ouverture);

  // A contract changed while the list is not shown (home screen), then a new session: the kept
  // rows followed the save.
  await page.getByTestId('nav-accueil').click();
  await page.getByTestId('accueil').waitFor();
  await page.evaluate(async () => {
    const fiche = await new Promise((ok, ko) => {
      const o = indexedDB.open('zerpal_com_zerpal_lumivane');
      o.onerror = () => ko(o.error);
      o.onsuccess = () => {
        const table = o.result.transaction('prestations_mariages', 'readonly').objectStore('prestations_mariages');
        const cles = table.getAllKeys(null, 1);
        cles.onsuccess = () => {
          const lue = table.get(cles.result[0]);
          lue.onsuccess = () => ok((o.result.close(), lue.result));
        };
      };
    });
    const { op_uuid: _op, ...valeurs } = fiche;
    await window.__ZERPAL_MAGASIN__.enregistrerFiche('prestations_mariages', { ...valeurs, date_evenement: '31/12/2031' }, 'proprietaire');
  });
  await connecter(page);
  await attendreAccueil(page);
  await mesurerPremiereOuverture(page, 'Ouverture après un contrat modifié hors de la liste', OBJECTIFS.ouverture);

  // The same without the kept rows (a database written by a version that kept none): the list
  // waits for the home screen's reading of the whole table, once.
  await oublierLignesConservees(page);
  await connecter(page);
  await attendreAccueil(page);
  await mesurerPremiereOuverture(page, 'Même ouverture, lignes conservées perdues (une fois)');

  // Lost again, and the module not opened: the home screen's reading keeps them for next session.
  await oublierLignesConservees(page);
  await connecter(page);
  await attendreAccueil(page);
  await attendreLignesConservees(page);
  await connecter(page);
  await attendreAccueil(page);
  await mesurerPremiereOuverture(page, "Session suivante (lignes gardées par la lecture de l'accueil)", OBJECTIFS.ouverture);

  // Home and back: the records read are shown at once and, the table not written since, only its
  // write mark is read.
  await page.getByTestId('nav-accueil').click();
  await page.getByTestId('accueil').waitFor();
  await page.waitForTimeout(1000);
  const reouverture = await page.evaluate(() =>
    window.__mesurer(() => document.querySelector('[data-testid="nav-module1"]').click(), '[data-testid="liste-module1"] tbody tr'));
  const tRelue = Date.now();
  await page.locator('[data-testid="module-module1"][aria-busy="false"]').waitFor();
  rapporter('Réouverture du module 1 dans la session → liste peinte', [reouverture], OBJECTIFS.ouverture);
  figure('Réouverture : contrôle de la table terminé après la peinture', Date.now() - tRelue, 'ms');
  await page.waitForTimeout(1000);

  const frappes = [];
  for (const requete of ['mabiala', 'eleve', 'soldé', '2026', 'pre-0999', 'mtn money']) {
    for (let k = 1; k <= requete.length && frappes.length < 30; k++) {
      const texte = requete.slice(0, k);
      frappes.push(await page.evaluate((texte) => window.__mesurer(() => {
        const champ = document.querySelector('[data-testid="recherche-module1"]');
        champ.value = texte;
        champ.dispatchEvent(new Event('input', { bubbles: true }));
      }, '.zerpal-entete-module .zerpal-sous-titre'), texte));
    }
    await page.evaluate(() => {
      const champ = document.querySelector('[data-testid="recherche-module1"]');
      champ.value = '';
      champ.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.waitForTimeout(300);
  }
  rapporter(`Frappe dans la recherche → liste peinte (${frappes.length} frappes)`, frappes, OBJECTIFS.frappe);

  const tris = [];
  for (const cle of ['nom_client', 'nom_client', 'montant_total', 'montant_total', 'date_evenement', 'date_evenement', 'type_evenement', 'numero_contrat']) {
    tris.push(await page.evaluate((cle) => window.__mesurer(
      () => document.querySelector(`[data-testid="liste-module1"] th[data-col-key="${cle}"]`).click(),
      `th[data-col-key="${cle}"][aria-sort]`), cle));
  }
  rapporter(`Clic de tri → liste peinte (${tris.length} clics)`, tris, OBJECTIFS.tri);
  if (process.env.DETAIL) console.log({ frappes: frappes.map(Math.round), tris: tris.map(Math.round) });

  const client = await navigateur.contexte.newCDPSession(page);
  await client.send('HeapProfiler.collectGarbage').catch(() => {});
  const { metrics } = await client.send('Performance.getMetrics').catch(() => ({ metrics: [] }));
  await client.send('Performance.enable');
  const metriques = Object.fromEntries((await client.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  void metrics;
  figure('Mémoire de la page : tas JS utilisé', metriques.JSHeapUsedSize / 2 ** 20, 'Mio');
  figure('Mémoire de la page : tas JS total', metriques.JSHeapTotalSize / 2 ** 20, 'Mio');

  const entrees = await page.evaluate(async () => (await window.__ZERPAL_MAGASIN__.verifierJournal()).total);
  const verifications = [];
  for (let i = 0; i < 3; i++) {
    verifications.push(await page.evaluate(async () => {
      const t0 = performance.now();
      const r = await window.__ZERPAL_MAGASIN__.verifierJournal();
      if (!r.intact) throw new Error(`chaîne rompue à ${r.anomalieIndex}`);
      return performance.now() - t0;
    }));
  }
  figure('Entrées du journal vérifiées', entrees, 'entrées');
  rapporter('Vérification de la chaîne du journal', verifications, OBJECTIFS.journal);

  // On the journal screen: the button, the progress shown, the result.
  await page.getByTestId('nav-journal').click();
  await page.getByTestId('ecran-journal').waitFor();
  const ecran = await page.evaluate(() => new Promise((ok) => {
    const progressions = new Set();
    const t0 = performance.now();
    const obs = new MutationObserver(() => {
      const p = document.querySelector('[data-testid="progression-verification-journal"]');
      if (p) progressions.add(p.textContent);
      const r = document.querySelector('[data-testid="resultat-verification-journal"]');
      if (r) {
        obs.disconnect();
        ok({ duree: performance.now() - t0, progressions: progressions.size, texte: r.textContent });
      }
    });
    obs.observe(document.body, { childList: true, subtree: true, characterData: true });
    [...document.querySelectorAll('button')].find((b) => b.textContent.includes("Vérifier l'intégrité SHA-256")).click();
  }));
  rapporter("Écran du journal : clic « Vérifier » → résultat affiché", [ecran.duree], OBJECTIFS.journal);
  figure('Écran du journal : états de progression affichés', ecran.progressions, 'états');
  console.log(`  (écran du journal : « ${ecran.texte.trim()} »)`);
} finally {
  await navigateur.fermer();
  serveur.close();
}
