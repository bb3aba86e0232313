// Copies the interface icons the screens use from lucide-static into frontend/public/icones/<name>.svg.
// The table maps our French names to lucide's; screens refer to the French names only.
// frontend/ui/icones.ts carries the same icons inside the first script.
import { copyFileSync, existsSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const racine = join(dirname(fileURLToPath(import.meta.url)), '..');
const source = join(racine, 'node_modules', 'lucide-static', 'icons');
const cible = join(racine, 'frontend', 'public', 'icones');

export const ICONES = {
  // shell
  accueil: 'house',
  menu: 'menu',
  'bouton-plus': 'layout-grid',
  cadenas: 'lock',
  parametres: 'settings',
  journal: 'scroll-text',
  formation: 'graduation-cap',
  aide: 'circle-help',
  info: 'info',
  'mode-sombre': 'moon',
  'mode-clair': 'sun',
  'chevron-gauche': 'chevron-left',
  fermer: 'x',
  'panneau-replier': 'panel-left-close',
  'panneau-deplier': 'panel-left-open',
  bouclier: 'shield-check',
  alerte: 'shield-alert',
  exemples: 'sparkles',
  image: 'image',
  retablir: 'rotate-ccw',
  enregistrer: 'save',
  structure: 'building-2',
  reglages: 'sliders-horizontal',
  // modules
  calendrier: 'calendar-days',
  liste: 'list',
  inventaire: 'package',
  equipe: 'users',
  banque: 'landmark',
  // module screen and documents
  importer: 'upload',
  exporter: 'download',
  apercu: 'eye',
  document: 'file-text',
  corbeille: 'trash-2',
  crayon: 'pencil',
  imprimer: 'printer',
  partage: 'share-2',
  ajouter: 'plus',
  // other screens
  copier: 'copy',
  check: 'check',
  diplome: 'graduation-cap',
  certificat: 'award',
  // A4 viewer
  'plein-ecran': 'maximize',
  reduire: 'minimize',
  externe: 'external-link',
  'pdf-enregistrer': 'file-down',
};

function copier() {
  mkdirSync(cible, { recursive: true });
  let manquantes = 0;
  for (const [nom, lucide] of Object.entries(ICONES)) {
    const fichier = join(source, `${lucide}.svg`);
    if (!existsSync(fichier)) { console.error(`icône introuvable : ${lucide}`); manquantes++; continue; }
    copyFileSync(fichier, join(cible, `${nom}.svg`));
  }
  if (manquantes) process.exit(1);
}

// Imported by a test for its table only; run as a script it copies.
if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) copier();
