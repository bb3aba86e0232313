// Runs the package benchmark in Debian's Chromium (real IndexedDB): builds the bench page with
// Vite, serves it on the loopback and prints the figures.
import { servir } from '../commun/serveur-statique.mjs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { readFileSync } from 'node:fs';
import { chromium } from '@playwright/test';

const racine = fileURLToPath(new URL('../..', import.meta.url));
const sortie = join(racine, 'build-bench-paquets');

await build({
  root: join(racine, 'bench/paquets/page'),
  base: './',
  logLevel: 'warn',
  configFile: false,
  define: { __VERSION_APPLICATION__: JSON.stringify(JSON.parse(readFileSync(join(racine, 'package.json'), 'utf8')).version) },
  build: { outDir: sortie, emptyOutDir: true, target: 'es2022' },
});

const serveur = await servir(sortie);
const port = serveur.address().port;

const navigateur = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  const page = await navigateur.newPage();
  await page.goto(`http://127.0.0.1:${port}/index.html`);
  await page.waitForFunction(() => window.resultatsBanc !== undefined, null, { timeout: 590_000, polling: 500 });
  const resultats = await page.evaluate(() => window.resultatsBanc);
  const version = navigateur.version();
  if (resultats.erreur) throw new Error(resultats.erreur);
  console.log(`== Paquets de synchronisation — Chromium ${version}, IndexedDB réelle`);
  for (const m of resultats.mesures) console.log(`  ${m.nom.padEnd(72)} ${String(m.valeur).padStart(10)} ${m.unite}`);
} finally {
  await navigateur.close();
  serveur.close();
}
