// Start-up of the real program under Xvfb, beside the floor (a minimal WebKitGTK window of our
// own showing a one-line page from the same custom scheme), in turns in one run:
//   - the floor;
//   - the first-run assistant (a fresh profile at every start);
//   - the PIN screen (the owner created, no records);
//   - the PIN screen with 10 000 contracts.
// Each start is timed from the process start (a small wrapper notes the time, then execs the
// program) to: the window mapped (X's MapNotify, seen by xev), the navigation start, the page
// loaded, the first paint, the bundle evaluated, the start sequence's reads done, and the first
// field focusable on the themed screen (performance marks the page leaves, read afterwards through
// WebDriver, so no polling weighs on the start). Goal: first field ≤ 1.3 × the floor's + 300 ms,
// with the floor's median of the same run.
// Usage (under xvfb-run): node bench/demarrage/mesurer.mjs <program> <floor program>
import { spawn } from 'node:child_process';
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as attendre } from 'node:timers/promises';
import { PiloteWebKit } from '../../e2e/bureau/webdriver.mjs';
import { portLibre } from '../commun/port-libre.mjs';
import { pourBanc } from '../commun/figure.mjs';
import { ecrireContrats } from './contrats.mjs';

const [PROGRAMME, PLANCHER] = process.argv.slice(2);
const TOURS = Number(process.env.BANC_DEMARRAGE_TOURS ?? 10);
const NOMBRE_CONTRATS = Number(process.env.BANC_DEMARRAGE_CONTRATS ?? 10_000);
const NOM_APPLICATION = 'zerpal-lumivane';
const SECONDES_IMAGES = 6;
const DOSSIER_IMAGES = join(import.meta.dirname, '..', '..', 'build', 'bench', 'demarrage-images');
const figure = pourBanc('demarrage');

const maintenant = () => performance.timeOrigin + performance.now();
const mediane = (t) => [...t].sort((a, b) => a - b)[Math.floor((t.length - 1) / 2)];
const max = (t) => Math.max(...t);

// ---- the window's MapNotify, as X reports it ----
const cartes = [];
const xev = spawn('xev', ['-root', '-event', 'substructure'], { stdio: ['ignore', 'pipe', 'ignore'] });
{
  let carte = false;
  createInterface({ input: xev.stdout }).on('line', (ligne) => {
    if (ligne.startsWith('MapNotify')) carte = true;
    else if (carte) {
      // The application's own window, not a menu or tooltip of the toolkit.
      if (ligne.includes('override NO')) cartes.push(maintenant());
      carte = false;
    }
  });
}

// ---- a wrapper that notes the process start, then becomes the program ----
const travail = mkdtempSync(join(tmpdir(), 'banc-demarrage-'));
const enveloppe = join(travail, 'lancer.sh');
const fichierDebut = join(travail, 'debut');
const fichierEnv = join(travail, 'env.sh');
writeFileSync(enveloppe, `#!/bin/sh\n. "${fichierEnv}"\ndate +%s%N > "${fichierDebut}"\nexec "$CIBLE" "$@"\n`);
chmodSync(enveloppe, 0o755);

const echapper = (s) => `'${String(s).replaceAll("'", "'\\''")}'`;
/** The program and profile the next start uses. */
function preparerLancement(cible, profil) {
  const env = { CIBLE: cible, LOCALAPPDATA: profil, XDG_DATA_HOME: profil, USERPROFILE: profil, PLANCHER_DONNEES: profil };
  writeFileSync(fichierEnv, Object.entries(env).map(([k, v]) => `export ${k}=${echapper(v)}\n`).join(''));
  mkdirSync(profil, { recursive: true });
}

/** Runs a command to its end; resolves with its standard output. */
function executer(commande, args) {
  return new Promise((ok, ko) => {
    const enfant = spawn(commande, args, { stdio: ['ignore', 'pipe', 'inherit'] });
    let sortie = '';
    enfant.stdout.on('data', (d) => { sortie += d; });
    enfant.on('error', ko);
    enfant.on('close', (code) => (code === 0 ? ok(sortie) : ko(new Error(`${commande} : code de sortie ${code}`))));
  });
}

const pilote = new PiloteWebKit(await portLibre());
await pilote.demarrer();

/** One start: the times of each step from the process start, in ms. */
async function unDemarrage(cible, nom, profil, prefixe) {
  preparerLancement(cible, profil);
  rmSync(fichierDebut, { force: true });
  const avant = cartes.length;
  const session = await pilote.ouvrirSession(enveloppe, nom);
  try {
    const jalon = `${prefixe}:premier-champ`;
    await session.attendreQue(`return performance.getEntriesByName('${jalon}').length > 0;`, 30_000);
    const page = await session.executer(`const nav = performance.getEntriesByType('navigation')[0];
      const marque = (n) => performance.getEntriesByName(n)[0]?.startTime ?? null;
      const peinture = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
      return { origine: performance.timeOrigin, charge: nav ? nav.loadEventEnd : null,
        peinture: peinture ? peinture.startTime : null,
        script: marque(arguments[0] + ':script'), donnees: marque(arguments[0] + ':donnees'), champ: marque(arguments[0] + ':premier-champ'),
        champActif: document.activeElement instanceof HTMLInputElement || document.activeElement instanceof HTMLSelectElement };`, prefixe);
    const debut = Number(readFileSync(fichierDebut, 'utf8').trim()) / 1e6;
    const depuis = (t) => (t === null || t === undefined ? null : page.origine + t - debut);
    return {
      fenetre: cartes.length > avant ? cartes[avant] - debut : null,
      navigation: page.origine - debut,
      charge: depuis(page.charge),
      peinture: depuis(page.peinture),
      script: depuis(page.script),
      donnees: depuis(page.donnees),
      champ: depuis(page.champ),
    };
  } finally {
    await session.fermer().catch(() => {});
    // The program is gone before the next one starts.
    await attendre(300);
  }
}

/** Profiles made once: the owner created through the assistant, then the contracts added. */
async function preparerProfil(profil, contrats) {
  preparerLancement(PROGRAMME, profil);
  const s = await pilote.ouvrirSession(enveloppe, NOM_APPLICATION);
  try {
    await s.attendreQue(`return !!document.querySelector('[data-testid="assistant-initialisation"]');`, 30_000);
    await s.saisir('#assistant-identifiant', 'studio');
    await s.saisir('#assistant-pin', '123456');
    await s.cliquer('[data-testid="assistant-initialisation"] button[type="submit"]');
    await s.attendreQue(`return !!document.querySelector('[data-testid="accueil"]');`, 60_000);
    if (contrats > 0) await ecrireContrats(s, contrats);
  } finally {
    await s.fermer().catch(() => {});
    await attendre(300);
  }
}

const SCENARIOS = [
  { cle: 'plancher', libelle: 'plancher (fenêtre WebKitGTK minimale)', cible: PLANCHER, nom: 'plancher-demarrage', prefixe: 'plancher' },
  { cle: 'assistant', libelle: 'assistant de première utilisation', cible: PROGRAMME, nom: NOM_APPLICATION, prefixe: 'lumivane', neuf: true },
  { cle: 'pin', libelle: 'écran PIN', cible: PROGRAMME, nom: NOM_APPLICATION, prefixe: 'lumivane', contrats: 0 },
  { cle: 'pin10000', libelle: `écran PIN, ${NOMBRE_CONTRATS.toLocaleString('fr-FR')} contrats`, cible: PROGRAMME, nom: NOM_APPLICATION, prefixe: 'lumivane', contrats: NOMBRE_CONTRATS },
];

const ETAPES = [
  ['fenetre', 'fenêtre affichée'],
  ['navigation', 'navigation lancée'],
  ['charge', 'page chargée'],
  ['peinture', 'premier rendu'],
  ['script', 'script évalué'],
  ['donnees', 'lectures de démarrage faites'],
  ['champ', 'premier champ utilisable'],
];

try {
  console.log(`== banc démarrage : ${TOURS} démarrage(s) de chaque, en alternance, sous Xvfb`);
  for (const s of SCENARIOS) {
    s.profil = join(travail, s.cle);
    s.mesures = [];
    if (s.contrats !== undefined) {
      console.log(`(préparation du profil « ${s.libelle} »)`);
      await preparerProfil(s.profil, s.contrats);
    }
  }
  // One start of each not counted: the system's caches warmed alike for all.
  for (let tour = 0; tour <= TOURS; tour++) {
    for (const s of SCENARIOS) {
      const profil = s.neuf ? join(travail, `neuf-${tour}`) : s.profil;
      const m = await unDemarrage(s.cible, s.nom, profil, s.prefixe);
      if (s.neuf) rmSync(profil, { recursive: true, force: true });
      if (tour > 0) s.mesures.push(m);
      const texte = ETAPES.map(([c, l]) => `${l} ${m[c] === null ? '—' : Math.round(m[c])}`).join(' · ');
      console.log(`${tour === 0 ? 'chauffe' : `tour ${tour}`} · ${s.cle} : ${texte} ms`);
    }
  }

  const plancher = SCENARIOS[0];
  const planche = mediane(plancher.mesures.map((m) => m.champ));
  const objectif = Math.round(1.3 * planche + 300);
  for (const s of SCENARIOS) {
    // Milestones in the order of their medians: each step runs from the one before to this one.
    const etapes = ETAPES.map(([c, l]) => ({ l, valeurs: s.mesures.map((m) => m[c]).filter((v) => v !== null), champ: c === 'champ' }))
      .filter((e) => e.valeurs.length > 0)
      .map((e) => ({ ...e, med: mediane(e.valeurs) }))
      .sort((a, b) => a.med - b.med);
    const total = mediane(s.mesures.map((m) => m.champ));
    let precedente = 0;
    for (const e of etapes) {
      const n = e.valeurs.length;
      if (e.champ && s !== plancher) {
        figure(`${s.libelle} : ${e.l}, médiane de ${n} (objectif 1,3 × plancher + 300 ms)`, e.med, 'ms', `<= ${objectif}`);
      } else {
        figure(`${s.libelle} : ${e.l}, médiane de ${n}`, e.med, 'ms');
      }
      figure(`${s.libelle} : ${e.l}, maximum de ${n}`, max(e.valeurs), 'ms');
      if (e.med <= total) {
        figure(`${s.libelle} : part de l'étape jusqu'à « ${e.l} »`, (100 * Math.max(0, e.med - precedente)) / total, '%');
        precedente = Math.max(precedente, e.med);
      }
    }
    if (s !== plancher) figure(`${s.libelle} : premier champ utilisable, rapport au plancher (médianes)`, total / planche, '×');
  }

  // What a user sees while the program starts, in each theme: no frame out of the theme (the
  // toolkit's grey, a white page). Frames are taken without WebDriver, after the timed starts
  // (taking them weighs on the machine).
  const pin = SCENARIOS.find((s) => s.cle === 'pin');
  for (const [theme, fond] of [['clair', '#f6f7f9'], ['sombre', '#141417']]) {
    const profil = join(travail, `images-${theme}`);
    cpSync(pin.profil, profil, { recursive: true });
    preparerLancement(PROGRAMME, profil);
    const s = await pilote.ouvrirSession(enveloppe, NOM_APPLICATION);
    try {
      await s.attendreQue(`return !!document.querySelector('[data-testid="ecran-pin"]');`, 30_000);
      await s.executer(`localStorage.setItem('zerpal-theme', arguments[0]);`, theme);
    } finally {
      await s.fermer().catch(() => {});
      await attendre(300);
    }
    const dossierImages = join(DOSSIER_IMAGES, theme);
    rmSync(dossierImages, { recursive: true, force: true });
    const r = await executer('python3', [join(import.meta.dirname, 'images.py'), enveloppe, String(SECONDES_IMAGES), dossierImages, fond]);
    const bilan = JSON.parse(r.trim().split('\n').pop());
    console.log(`images, thème ${theme} : ${JSON.stringify(bilan)} (premières images dans ${dossierImages})`);
    figure(`images hors thème pendant le démarrage, thème ${theme} (${bilan.visibles} images visibles sur ${bilan.images})`, bilan.hors_theme, 'images', '= 0');
  }
} finally {
  pilote.arreter();
  xev.kill();
  rmSync(travail, { recursive: true, force: true });
}
