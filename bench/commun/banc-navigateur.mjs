// Runs a benchmark page in Debian's Chromium (real IndexedDB and Web Crypto): builds the page with
// Vite (with the application version the front end expects), serves it on the loopback (a secure
// context) and prints the figures the page leaves in `window.resultatsBanc` as figure lines.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from '@playwright/test';
import { build } from 'vite';
import { figure } from './figure.mjs';
import { servir } from './serveur-statique.mjs';

const racine = fileURLToPath(new URL('../..', import.meta.url));

const ARGUMENTS_CHROMIUM = ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'];

/**
 * Debian's Chromium for a benchmark. With `profil` (a folder), the browser keeps its data there
 * (IndexedDB included) from one run to the next, and `contexte` is that persistent context;
 * without it, a fresh browser. `fermer` ends it either way.
 */
export async function ouvrirChromium({ profil, viewport, locale } = {}) {
  if (profil) {
    const contexte = await chromium.launchPersistentContext(profil, {
      executablePath: '/usr/bin/chromium', args: ARGUMENTS_CHROMIUM, viewport, locale,
    });
    return { contexte, version: contexte.browser()?.version() ?? 'persistant', fermer: () => contexte.close() };
  }
  const navigateur = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ARGUMENTS_CHROMIUM });
  const contexte = await navigateur.newContext({ viewport, locale });
  return { contexte, version: navigateur.version(), fermer: () => navigateur.close() };
}

/**
 * `banc`: the benchmark's name in its figures; `page`: the page's folder under the repository;
 * `sortie`: the build folder's name; `titre`: the heading printed. Each figure the page gives is
 * `{ nom, valeur, unite, objectif? }`.
 */
export async function lancerBancNavigateur({ banc, page: dossierPage, sortie: nomSortie, titre }) {
  const sortie = join(racine, nomSortie);
  const version = JSON.parse(readFileSync(join(racine, 'package.json'), 'utf8')).version;
  await build({
    root: join(racine, dossierPage),
    base: './',
    logLevel: 'warn',
    configFile: false,
    define: { __VERSION_APPLICATION__: JSON.stringify(version) },
    build: { outDir: sortie, emptyOutDir: true, target: 'es2022' },
  });

  const serveur = await servir(sortie);
  const port = serveur.address().port;
  const navigateur = await ouvrirChromium();
  try {
    const page = await navigateur.contexte.newPage();
    await page.goto(`http://127.0.0.1:${port}/index.html`);
    await page.waitForFunction(() => window.resultatsBanc !== undefined, null, { timeout: 590_000, polling: 500 });
    const resultats = await page.evaluate(() => window.resultatsBanc);
    if (resultats.erreur) throw new Error(resultats.erreur);
    console.log(`== ${titre} — Chromium ${navigateur.version}, IndexedDB réelle`);
    for (const m of resultats.mesures) figure(banc, `Chromium — ${m.nom}`, m.valeur, m.unite, m.objectif ?? null);
  } finally {
    await navigateur.fermer();
    serveur.close();
  }
}
