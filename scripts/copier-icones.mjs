// Copies the interface icons the screens use from lucide-static into frontend/public/icones/<name>.svg.
// The table maps our French names to lucide's; screens refer to the French names only.
import { copyFileSync, existsSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const racine = join(dirname(fileURLToPath(import.meta.url)), '..');
const source = join(racine, 'node_modules', 'lucide-static', 'icons');
const cible = join(racine, 'frontend', 'public', 'icones');

export const ICONES = {
  accueil: 'house',
  aide: 'circle-help',
  imprimer: 'printer',
  partage: 'share-2',
  diplome: 'graduation-cap',
  parametres: 'settings',
};

mkdirSync(cible, { recursive: true });
let manquantes = 0;
for (const [nom, lucide] of Object.entries(ICONES)) {
  const fichier = join(source, `${lucide}.svg`);
  if (!existsSync(fichier)) { console.error(`icône introuvable : ${lucide}`); manquantes++; continue; }
  copyFileSync(fichier, join(cible, `${nom}.svg`));
}
if (manquantes) process.exit(1);
