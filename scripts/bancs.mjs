// Runs the benchmarks of bench/ one after the other and gathers their figures.
//   node scripts/bancs.mjs [--strict] [nom…]     (through `./lumivane bench [--strict] [nom…]`)
// A benchmark is bench/<nom>.sh; all of them run when none is named. Each prints one JSON line per
// figure (bench/commun/figure.*); every other line passes through as it comes. At the end: the
// figures in build/bench/resultats.jsonl (the lines of the benchmarks run now replace their earlier
// ones, so the file keeps the latest figures of every benchmark), a table, and the exit code:
// non-zero when a benchmark failed (non-zero exit, no figure, or a figure without a value), and
// with --strict also when a goal was missed.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const racine = fileURLToPath(new URL('..', import.meta.url));
const dossierBancs = join(racine, 'bench');
const fichierResultats = join(racine, 'build', 'bench', 'resultats.jsonl');
const CLES = ['banc', 'mesure', 'valeur', 'unite', 'objectif', 'atteint', 'charge'];

/** The figure a line holds, or null when the line is not one. A line that looks like one but is malformed throws. */
export function lireFigure(ligne) {
  const texte = ligne.trim();
  if (!texte.startsWith('{"banc"')) return null;
  const f = JSON.parse(texte);
  const manquantes = CLES.filter((c) => !(c in f));
  if (manquantes.length) throw new Error(`chiffre incomplet (${manquantes.join(', ')} manquant) : ${texte}`);
  return f;
}

/** Runs one benchmark; resolves with its figures and, when it failed, why. */
function lancer(nom) {
  return new Promise((resolve) => {
    const figures = [];
    const defauts = [];
    const debut = Date.now();
    const enfant = spawn('bash', [join(dossierBancs, `${nom}.sh`)], { cwd: racine, stdio: ['ignore', 'pipe', 'inherit'] });
    createInterface({ input: enfant.stdout }).on('line', (ligne) => {
      try {
        const f = lireFigure(ligne);
        if (f) figures.push(f);
        else console.log(ligne);
      } catch (e) {
        defauts.push(e instanceof Error ? e.message : String(e));
      }
    });
    enfant.on('close', (code, signal) => {
      if (signal) defauts.push(`arrêté par ${signal}`);
      else if (code !== 0) defauts.push(`code de sortie ${code}`);
      if (figures.length === 0) defauts.push('aucun chiffre');
      const sansValeur = figures.filter((f) => typeof f.valeur !== 'number');
      if (sansValeur.length) defauts.push(`sans valeur : ${sansValeur.map((f) => f.mesure).join(' ; ')}`);
      resolve({ nom, figures, defauts, secondes: Math.round((Date.now() - debut) / 1000) });
    });
  });
}

const nombre = new Intl.NumberFormat('fr-FR', { maximumFractionDigits: 2 });
const cellules = (f) => [
  f.banc,
  f.mesure,
  typeof f.valeur === 'number' ? nombre.format(f.valeur) : '—',
  f.unite,
  f.objectif ?? '—',
  f.atteint === null ? '—' : f.atteint ? 'oui' : 'NON',
  typeof f.charge === 'number' ? nombre.format(f.charge) : '—',
];

/** The figures as a text table, columns padded to their widest cell; numbers right-aligned. */
export function tableau(figures) {
  const entete = ['banc', 'mesure', 'valeur', 'unité', 'objectif', 'atteint', 'charge'];
  const lignes = [entete, ...figures.map(cellules)];
  const largeurs = entete.map((_, i) => Math.max(...lignes.map((l) => [...l[i]].length)));
  const adroite = new Set([2, 6]);
  const formater = (l) =>
    l.map((c, i) => (adroite.has(i) ? c.padStart(largeurs[i]) : c.padEnd(largeurs[i]))).join('  ').trimEnd();
  return [formater(entete), largeurs.map((n) => '-'.repeat(n)).join('  '), ...lignes.slice(1).map(formater)].join('\n');
}

/** Earlier figures of the benchmarks not run now, then this run's. */
function ecrireResultats(resultats) {
  const lances = new Set(resultats.map((r) => r.nom));
  let anciennes = [];
  if (existsSync(fichierResultats)) {
    anciennes = readFileSync(fichierResultats, 'utf8')
      .split('\n')
      .filter((l) => l.trim())
      .filter((l) => {
        try {
          return !lances.has(JSON.parse(l).banc);
        } catch {
          return false;
        }
      });
  }
  const nouvelles = resultats.flatMap((r) => r.figures.map((f) => JSON.stringify(f)));
  mkdirSync(join(racine, 'build', 'bench'), { recursive: true });
  writeFileSync(fichierResultats, [...anciennes, ...nouvelles].map((l) => `${l}\n`).join(''));
}

async function principal(args) {
  const strict = args.includes('--strict');
  const inconnus = args.filter((a) => a.startsWith('-') && a !== '--strict');
  const disponibles = readdirSync(dossierBancs).filter((n) => n.endsWith('.sh')).map((n) => n.slice(0, -3)).sort();
  const demandes = args.filter((a) => !a.startsWith('-'));
  const absents = demandes.filter((n) => !disponibles.includes(n));
  if (inconnus.length || absents.length) {
    if (inconnus.length) console.error(`option inconnue : ${inconnus.join(' ')}`);
    if (absents.length) console.error(`banc inconnu : ${absents.join(' ')}`);
    console.error(`usage : ./lumivane bench [--strict] [nom…]\nbancs : ${disponibles.join(' ')}`);
    return 2;
  }
  const choisis = demandes.length ? [...new Set(demandes)] : disponibles;

  const resultats = [];
  for (const nom of choisis) {
    console.log(`\n=== banc ${nom}`);
    const r = await lancer(nom);
    resultats.push(r);
    console.log(`=== banc ${nom} : ${r.figures.length} chiffre(s) en ${r.secondes} s${r.defauts.length ? ` — ÉCHEC (${r.defauts.join(' ; ')})` : ''}`);
  }
  ecrireResultats(resultats);

  const figures = resultats.flatMap((r) => r.figures);
  const manques = figures.filter((f) => f.atteint === false);
  const echecs = resultats.filter((r) => r.defauts.length);
  console.log(`\n${tableau(figures)}\n`);
  for (const r of echecs) console.log(`Banc en échec : ${r.nom} (${r.defauts.join(' ; ')})`);
  const avecObjectif = figures.filter((f) => f.atteint !== null).length;
  console.log(
    `${figures.length} chiffre(s) de ${resultats.length} banc(s) ; objectifs : ${avecObjectif - manques.length} atteint(s), ` +
      `${manques.length} manqué(s) ; ${echecs.length} banc(s) en échec. Résultats : ${fichierResultats.slice(racine.length)}`,
  );
  if (echecs.length) return 1;
  return strict && manques.length ? 1 : 0;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  process.exitCode = await principal(process.argv.slice(2));
}
