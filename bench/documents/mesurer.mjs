// Measures, in Debian's Chromium, printed as figure lines:
//   - that the first load of a page transfers none of the PDF builder's bytes (benchmark page and,
//     when given, the built application);
//   - the first PDF of a 200-row statement, builder loading included (goal ≤ 1.5 s);
//   - the later ones (goal ≤ 500 ms, held by the slowest);
//   - in the application with 200 contracts, the A4 viewer: the click on "Aperçu" to its first
//     page painted (goal ≤ 300 ms), first and later openings.
// Usage: node bench/documents/mesurer.mjs <built benchmark folder> [<built application folder>]
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { cpus, loadavg } from 'node:os';
import { chromium } from '@playwright/test';
import { figuresSerie, installerChrono, stat } from '../commun/chrono-page.mjs';
import { pourBanc } from '../commun/figure.mjs';
import { servir } from '../commun/serveur-statique.mjs';

const [dossierBanc, dossierApp] = process.argv.slice(2);
const OBJECTIFS = { premierPdf: 1500, pdfSuivants: 500, visualiseur: 300 };
const LIGNES = 200;
const REPETITIONS = 5;
const figure = pourBanc('documents');

/** The builder's and the font pack's chunks, recognised by their content. */
function morceauxConstructeur(racine) {
  const assets = join(racine, 'assets');
  const resultat = { constructeur: [], polices: [] };
  if (!existsSync(assets)) return resultat;
  for (const nom of readdirSync(assets).filter((n) => n.endsWith('.js'))) {
    const texte = readFileSync(join(assets, nom), 'latin1');
    if (texte.includes('"Roboto-Regular.ttf"') && texte.length > 500_000) resultat.polices.push(nom);
    else if (texte.includes('pdfmake') && texte.includes('createPdf') && texte.length > 500_000) resultat.constructeur.push(nom);
  }
  return resultat;
}

async function premierChargement(navigateur, racine) {
  const serveur = await servir(racine);
  const page = await navigateur.newPage();
  const reponses = [];
  page.on('response', async (r) => {
    const corps = await r.body().catch(() => Buffer.alloc(0));
    reponses.push({ url: r.url(), octets: corps.length });
  });
  await page.goto(`http://127.0.0.1:${serveur.address().port}/index.html`, { waitUntil: 'networkidle' });
  await page.waitForTimeout(300);
  return { page, serveur, reponses };
}

/**
 * Processor time used so far by the processes this script started, the browser's (Linux /proc, in
 * ms). Unlike the wall clock it barely grows when other work shares the machine; null without /proc.
 */
function tempsProcesseur(pidRacine = process.pid) {
  if (!existsSync('/proc')) return null;
  const stats = new Map();
  for (const nom of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const texte = readFileSync(`/proc/${nom}/stat`, 'utf8');
      const champs = texte.slice(texte.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(nom), { ppid: Number(champs[1]), ticks: Number(champs[11]) + Number(champs[12]) });
    } catch {
      /* the process ended meanwhile */
    }
  }
  const famille = new Set([pidRacine]);
  for (let ajoute = true; ajoute; ) {
    ajoute = false;
    for (const [pid, s] of stats) if (!famille.has(pid) && famille.has(s.ppid)) { famille.add(pid); ajoute = true; }
  }
  let ticks = 0;
  famille.delete(pidRacine);
  for (const pid of famille) ticks += stats.get(pid)?.ticks ?? 0;
  return ticks * 10; // 100 ticks per second on Linux
}

async function generer(page, orientation) {
  const avant = tempsProcesseur();
  const r = await page.evaluate(([n, o]) => window.banc.generer(n, o), [LIGNES, orientation]);
  const apres = tempsProcesseur();
  return { ...r, cpu: avant === null || apres === null ? null : apres - avant };
}

const nomDe = (url) => new URL(url).pathname.split('/').pop();
const octetsDe = (reponses, noms) => reponses.filter((r) => noms.includes(nomDe(r.url))).reduce((s, r) => s + r.octets, 0);

/** Writes `n` contracts straight into the module table of the application's database, in one transaction. */
async function ecrireContrats(page, n) {
  await page.evaluate(async (n) => {
    const instant = new Date('2026-11-01T09:00:00.000Z').toISOString();
    await new Promise((ok, ko) => {
      const ouverture = indexedDB.open('zerpal_com_zerpal_lumivane');
      ouverture.onerror = () => ko(ouverture.error);
      ouverture.onsuccess = () => {
        const tx = ouverture.result.transaction('prestations_mariages', 'readwrite');
        const table = tx.objectStore('prestations_mariages');
        for (let i = 0; i < n; i++) {
          table.put({
            id: crypto.randomUUID(), op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: instant, modifie_le: instant,
            est_exemple: false, est_formation: false,
            numero_contrat: `LVN-EVT-${String(i + 1).padStart(3, '0')}`, date_evenement: '05/12/2026', date_livraison: '19/12/2026',
            nom_client: `Famille Mabiala ${i + 1}`, lieu_ceremonie: 'Basilique Sainte-Anne du Congo',
            type_evenement: 'Mariage civil + religieux + soirée', formule_choisie: 'Pack Royal (Photo + Album Luxe + Assistant)',
            quantite: 1, prix_unitaire: 350000 + i, montant_total: 350000 + i, montant_verse: 200000, reste_a_payer: 150000 + i,
            mode_paiement: 'MTN Mobile Money', statut: 'Réservé — Acompte reçu', observations: 'Contrat du banc des documents.',
          });
        }
        tx.oncomplete = () => ok(ouverture.result.close());
        tx.onerror = () => ko(tx.error);
      };
    });
  }, n);
}

/** The A4 viewer of module 1's statement: click on "Aperçu" → first page's rows painted, five openings. */
async function mesurerVisualiseur(page) {
  await page.getByLabel('Identifiant du Propriétaire *').fill('proprietaire');
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill('123456');
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await page.getByTestId('accueil').waitFor();
  await ecrireContrats(page, LIGNES);
  await page.reload();
  await page.getByTestId('kpi-total-fiches').filter({ hasText: String(LIGNES) }).waitFor();
  await page.getByTestId('nav-module1').click();
  await page.locator('[data-testid="module-module1"][aria-busy="false"]').waitFor();
  await installerChrono(page);
  const ouvertures = [];
  for (let i = 0; i < 5; i++) {
    ouvertures.push(
      await page.evaluate(() =>
        window.__mesurer(() => document.querySelector('[data-testid="apercu-module1"]').click(), '[data-testid="feuille-a4"] tbody tr'),
      ),
    );
    await page.keyboard.press('Escape');
    await page.getByTestId('visualiseur-a4').waitFor({ state: 'detached' });
  }
  figuresSerie(figure, `Visualiseur A4, ${LIGNES} contrats : première ouverture → première page peinte`, ouvertures.slice(0, 1), OBJECTIFS.visualiseur);
  figuresSerie(figure, `Visualiseur A4, ${LIGNES} contrats : ouvertures suivantes (4) → première page peinte`, ouvertures.slice(1), OBJECTIFS.visualiseur);
}

const navigateur = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
});
try {
  const morceaux = morceauxConstructeur(dossierBanc);
  const nomsPdf = [...morceaux.constructeur, ...morceaux.polices];
  console.log(`Morceaux séparés : constructeur ${morceaux.constructeur.join(', ') || '—'} ; polices ${morceaux.polices.join(', ') || '—'}`);
  figure('morceaux distincts du constructeur PDF et des polices Roboto', morceaux.constructeur.length + morceaux.polices.length, 'morceaux', '= 2');

  const { page, serveur, reponses } = await premierChargement(navigateur, dossierBanc);
  figure('premier chargement de la page de banc', reponses.reduce((s, r) => s + r.octets, 0) / 1024, 'Kio');
  figure('premier chargement de la page de banc : octets du constructeur PDF', octetsDe(reponses, nomsPdf), 'octets', '= 0');

  // Wall-clock durations: on a machine busy with other work they grow with the load; the
  // processor time of the browser's processes barely does.
  const charge = loadavg()[0];
  console.log(`Charge de la machine : ${charge.toFixed(2)} pour ${cpus().length} cœurs${charge > cpus().length ? ' (surchargée : durées gonflées)' : ''}`);
  const premier = await generer(page, 'portrait');
  figure('morceaux PDF chargés par la première génération', new Set(reponses.map((r) => nomDe(r.url)).filter((n) => nomsPdf.includes(n))).size, 'morceaux', '= 2');
  figure(`premier PDF, ${LIGNES} lignes, chargement du constructeur compris`, premier.ms, 'ms', `<= ${OBJECTIFS.premierPdf}`);
  if (premier.cpu !== null) figure('premier PDF : temps processeur du navigateur', premier.cpu, 'ms');
  figure(`taille du PDF de ${LIGNES} lignes`, premier.octets / 1024, 'Kio');

  const suivants = [];
  const processeur = [];
  for (let i = 0; i < REPETITIONS; i++) {
    const r = await generer(page, i % 2 ? 'landscape' : 'portrait');
    suivants.push(r.ms);
    processeur.push(r.cpu);
  }
  figure(`téléchargements des morceaux PDF après ${REPETITIONS + 1} PDF`, reponses.filter((r) => nomsPdf.includes(nomDe(r.url))).length, 'téléchargements', '= 2');
  figuresSerie(figure, `PDF suivants (${REPETITIONS}, portrait et paysage)`, suivants, OBJECTIFS.pdfSuivants);
  if (!processeur.includes(null)) figure('PDF suivants : temps processeur médian du navigateur', stat(processeur).mediane, 'ms');
  serveur.close();

  if (dossierApp && existsSync(join(dossierApp, 'index.html'))) {
    const m = morceauxConstructeur(dossierApp);
    const { serveur: s2, reponses: r2, page: p2 } = await premierChargement(navigateur, dossierApp);
    console.log(`Morceaux PDF de l'application : ${[...m.constructeur, ...m.polices].join(', ') || 'aucun pour l’instant'}`);
    figure("premier chargement de l'application", r2.reduce((s, r) => s + r.octets, 0) / 1024, 'Kio');
    figure("premier chargement de l'application : octets du constructeur PDF", octetsDe(r2, [...m.constructeur, ...m.polices]), 'octets', '= 0');
    try {
      await mesurerVisualiseur(p2);
    } finally {
      await p2.close();
      s2.close();
    }
  }
} finally {
  await navigateur.close();
}
