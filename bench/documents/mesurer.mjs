// Measures, in Debian's Chromium:
//   - that the first load of a page transfers none of the PDF builder's bytes (benchmark page and,
//     when built, the application's dist/);
//   - the first PDF of a 200-row statement, builder loading included (goal ≤ 3 s);
//   - the later ones (goal ≤ 1.5 s).
// Usage: node bench/documents/mesurer.mjs <built benchmark folder> [<application dist folder>]
import { servir } from '../commun/serveur-statique.mjs';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { cpus, loadavg } from 'node:os';
import { chromium } from '@playwright/test';

const [dossierBanc, dossierApp] = process.argv.slice(2);
const OBJECTIF_PREMIER_MS = 3000;
const OBJECTIF_SUIVANTS_MS = 1500;
const LIGNES = 200;
const REPETITIONS = 5;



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
const cpuTexte = (ms) => (ms === null ? '' : `, processeur ${Math.round(ms)} ms`);

const nomDe = (url) => new URL(url).pathname.split('/').pop();
const ko = (o) => `${Math.round(o / 1024)} Kio`;
let echecs = 0;
function verdict(ok, texte) {
  console.log(`${ok ? 'OK    ' : 'ÉCHEC '} ${texte}`);
  if (!ok) echecs++;
}

const navigateur = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
});
try {
  const morceaux = morceauxConstructeur(dossierBanc);
  console.log(`Morceaux séparés : constructeur ${morceaux.constructeur.join(', ') || '—'} ; polices ${morceaux.polices.join(', ') || '—'}`);
  verdict(morceaux.constructeur.length === 1 && morceaux.polices.length === 1, 'le constructeur PDF et les polices Roboto sont deux morceaux distincts');

  const { page, serveur, reponses } = await premierChargement(navigateur, dossierBanc);
  const charges = reponses.map((r) => nomDe(r.url));
  const total = reponses.reduce((s, r) => s + r.octets, 0);
  const interdits = charges.filter((n) => [...morceaux.constructeur, ...morceaux.polices].includes(n));
  verdict(interdits.length === 0, `premier chargement de la page de banc : ${ko(total)} transférés, aucun octet du constructeur PDF (${interdits.join(', ') || 'rien'})`);

  // Wall-clock durations: on a machine busy with other work they grow with the load.
  const charge = loadavg()[0];
  console.log(`Charge de la machine : ${charge.toFixed(2)} pour ${cpus().length} cœurs${charge > cpus().length ? ' (surchargée : durées gonflées)' : ''}`);
  const premier = await generer(page, 'portrait');
  const apres = reponses.map((r) => nomDe(r.url));
  verdict(
    [...morceaux.constructeur, ...morceaux.polices].every((n) => apres.includes(n)),
    'la première génération a chargé le constructeur et les polices',
  );
  verdict(premier.ms <= OBJECTIF_PREMIER_MS, `premier PDF, ${LIGNES} lignes, chargement compris : ${Math.round(premier.ms)} ms${cpuTexte(premier.cpu)} (objectif ≤ ${OBJECTIF_PREMIER_MS} ms), ${ko(premier.octets)}`);

  const suivants = [];
  const processeur = [];
  for (let i = 0; i < REPETITIONS; i++) {
    const r = await generer(page, i % 2 ? 'landscape' : 'portrait');
    suivants.push(r.ms);
    processeur.push(r.cpu);
  }
  const cpuMedian = processeur.includes(null) ? null : [...processeur].sort((a, b) => a - b)[Math.floor(REPETITIONS / 2)];
  const charges2 = reponses.map((r) => nomDe(r.url)).filter((n) => [...morceaux.constructeur, ...morceaux.polices].includes(n));
  verdict(charges2.length === 2, `constructeur chargé une seule fois (${charges2.length} téléchargements de morceaux)`);
  const tries = [...suivants].sort((a, b) => a - b);
  verdict(
    tries[tries.length - 1] <= OBJECTIF_SUIVANTS_MS,
    `PDF suivants (${REPETITIONS}, portrait et paysage) : médiane ${Math.round(tries[Math.floor(tries.length / 2)])} ms, max ${Math.round(tries[tries.length - 1])} ms${cpuMedian === null ? '' : ` ; processeur médian ${Math.round(cpuMedian)} ms`} (objectif ≤ ${OBJECTIF_SUIVANTS_MS} ms)`,
  );
  serveur.close();

  if (dossierApp && existsSync(join(dossierApp, 'index.html'))) {
    const m = morceauxConstructeur(dossierApp);
    const { serveur: s2, reponses: r2, page: p2 } = await premierChargement(navigateur, dossierApp);
    const noms = r2.map((r) => nomDe(r.url));
    const fautifs = noms.filter((n) => [...m.constructeur, ...m.polices].includes(n));
    const totalApp = r2.reduce((s, r) => s + r.octets, 0);
    verdict(
      fautifs.length === 0,
      `premier chargement de l'application (dist/) : ${ko(totalApp)} transférés, aucun octet du constructeur PDF` +
        ` (morceaux PDF présents dans dist : ${[...m.constructeur, ...m.polices].join(', ') || 'aucun pour l’instant'})`,
    );
    await p2.close();
    s2.close();
  }
} finally {
  await navigateur.close();
}
process.exit(echecs ? 1 : 0);
