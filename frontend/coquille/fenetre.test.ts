import { describe, expect, it } from 'vitest';
import { ajusterTitre, clavierOuvert } from './fenetre';

describe('window decisions', () => {
  it('guesses the on-screen keyboard from the viewport and the focused element', () => {
    const el = (balise: string, type?: string): Element => {
      const e = document.createElement(balise);
      if (type) e.setAttribute('type', type);
      return e;
    };
    expect(clavierOuvert(390, 800, 500, null)).toBe(true);
    expect(clavierOuvert(390, 800, 700, el('input'))).toBe(true);
    expect(clavierOuvert(390, 800, 700, el('select'))).toBe(true);
    expect(clavierOuvert(390, 800, 700, el('input', 'checkbox'))).toBe(false);
    expect(clavierOuvert(390, 800, 700, el('input', 'range'))).toBe(false);
    expect(clavierOuvert(800, 800, 300, el('textarea'))).toBe(false);
  });

  it('fits the header title: size first, then spacing, then size down to 10 px', () => {
    // A title that is 10 px wide per pixel of font size, tightened by spacing.
    const largeur = ({ taillePx, espacementEm }: { taillePx: number; espacementEm: number }): number =>
      taillePx * 10 * (1 + espacementEm * 5);
    expect(ajusterTitre(largeur, 200)).toEqual({ taillePx: 16.5, espacementEm: 0 });
    expect(ajusterTitre(largeur, 140)).toEqual({ taillePx: 13.7, espacementEm: 0 });
    expect(ajusterTitre(largeur, 100)).toEqual({ taillePx: 11.2, espacementEm: -0.025 });
    expect(ajusterTitre(largeur, 50)).toEqual({ taillePx: 10, espacementEm: -0.04 });
    expect(ajusterTitre(largeur, 30)).toEqual({ taillePx: 16.5, espacementEm: 0 });
  });
});
