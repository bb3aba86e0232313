import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { imageIcone, SVG_ICONES } from './icones';

const racine = join(__dirname, '..', '..');
// Old names of lucide icons are aliases: same drawing, another class name.
const sansCommentaire = (svg: string) => svg.replace(/<!--[\s\S]*?-->/g, '').replace(/ *class="[^"]*"\n?/, '').trim();

describe('icônes embarquées', () => {
  it('portent exactement les icônes que le script copie, dessin pour dessin', async () => {
    const chemin = join(racine, 'scripts', 'copier-icones.mjs');
    const { ICONES } = (await import(/* @vite-ignore */ chemin)) as { ICONES: Record<string, string> };
    expect(Object.keys(SVG_ICONES).sort()).toEqual(Object.keys(ICONES).sort());
    for (const [nom, lucide] of Object.entries(ICONES)) {
      const fichier = readFileSync(join(racine, 'node_modules', 'lucide-static', 'icons', `${lucide}.svg`), 'utf8');
      expect(sansCommentaire(SVG_ICONES[nom]), nom).toBe(sansCommentaire(fichier));
    }
  });

  it('donne une adresse de données pour une icône connue et le fichier du dossier sinon', () => {
    expect(imageIcone('plein-ecran')).toMatch(/^url\("data:image\/svg\+xml,%3Csvg/);
    expect(imageIcone('inconnue')).toBe('url(icones/inconnue.svg)');
  });
});
