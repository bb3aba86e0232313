import { describe, expect, it } from 'vitest';
import { ajusterTitre, clavierOuvert, estTelephone } from './disposition';
import { ligneJournal, texteVerification } from '../ecrans/journal/journalVue';

describe('layout decisions', () => {
  it.each([
    [639, 900, false, true],
    [640, 900, false, false],
    [900, 480, true, true], // a phone held in landscape
    [900, 480, false, false],
    [921, 480, true, false],
  ])('phone test %i × %i coarse=%s → %s', (l, h, grossier, attendu) => {
    expect(estTelephone(l, h, grossier)).toBe(attendu);
  });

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

describe('journal screen rows', () => {
  it('cuts the instant to the second and the digest to 12 characters', () => {
    const l = ligneJournal({
      id: 'x', horodatage: '2026-12-01T02:05:12.344Z', utilisateur: 'patron', action: 'CREATION', cible: 't:1', details: '',
      hash_precedent: '0'.repeat(64), hash_courant: 'abcdef0123456789'.repeat(4),
    } as Parameters<typeof ligneJournal>[0]);
    expect([l.horodatage, l.empreinte]).toEqual(['2026-12-01 02:05:12', 'abcdef012345']);
    expect(texteVerification({ intact: true, total: 0 })).toBe('Chaîne SHA-256 intacte (0 entrées).');
    expect(texteVerification({ intact: false, total: 4, anomalieIndex: 2 })).toBe("Anomalie détectée à l'index 2.");
  });
});
