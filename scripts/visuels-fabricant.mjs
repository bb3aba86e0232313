// Draws the maker's official images (logo, signature, stamp) from their SVG sources into the PNG
// files the screens show and the certificates embed: frontend/public/medias/fabricant/<name>.png.
// Text in the sources is set in Roboto, taken from the PDF builder's own font pack, so the result
// does not depend on the fonts installed on the build machine.
import { createRequire } from 'node:module';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const racine = join(dirname(fileURLToPath(import.meta.url)), '..');
const sources = join(racine, 'frontend', 'formation', 'visuels');
const cible = join(racine, 'frontend', 'public', 'medias', 'fabricant');

/** Each image: its source and the pixel size it is drawn at. */
export const VISUELS = {
  'logo-zerpal': { largeur: 292, hauteur: 147 },
  'signature-manager': { largeur: 460, hauteur: 356 },
  'cachet-zerpal': { largeur: 440, hauteur: 442 },
};

const require = createRequire(import.meta.url);

function policesRoboto(dossier) {
  const vfs = require('pdfmake/build/vfs_fonts.js');
  const fichiers = (vfs.pdfMake?.vfs ?? vfs.default ?? vfs);
  return ['Roboto-Regular.ttf', 'Roboto-Medium.ttf', 'Roboto-Italic.ttf'].map((nom) => {
    const chemin = join(dossier, nom);
    writeFileSync(chemin, Buffer.from(fichiers[nom], 'base64'));
    return chemin;
  });
}

/** Every image as PNG bytes, by name. */
export function dessinerVisuels() {
  const { Resvg } = require('@resvg/resvg-js');
  const temporaire = mkdtempSync(join(tmpdir(), 'zerpal-polices-'));
  try {
    const fontFiles = policesRoboto(temporaire);
    const resultat = {};
    for (const [nom, { largeur, hauteur }] of Object.entries(VISUELS)) {
      const svg = readFileSync(join(sources, `${nom}.svg`), 'utf8');
      const rendu = new Resvg(svg, {
        fitTo: { mode: 'width', value: largeur },
        font: { loadSystemFonts: false, fontFiles, defaultFontFamily: 'Roboto' },
      }).render();
      if (rendu.width !== largeur || rendu.height !== hauteur) {
        throw new Error(`${nom}.svg donne ${rendu.width} × ${rendu.height} au lieu de ${largeur} × ${hauteur}`);
      }
      resultat[nom] = rendu.asPng();
    }
    return resultat;
  } finally {
    rmSync(temporaire, { recursive: true, force: true });
  }
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  mkdirSync(cible, { recursive: true });
  for (const [nom, png] of Object.entries(dessinerVisuels())) writeFileSync(join(cible, `${nom}.png`), png);
}
