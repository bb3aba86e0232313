import { describe, expect, it } from 'vitest';
import { echelleApresMesure, echelleAuto, tailleCadre, zoomArriere, zoomAvant } from './zoom';
import { paginer } from './pagination';

const portrait = { largeurFeuille: 794, hauteurFeuille: 1123, hauteurContenu: 1000 };

describe('viewer zoom', () => {
  it.each([
    ['"−" from 0.25 stops at 0.2', zoomArriere(0.25), 0.2],
    ['"+" from 1.95 stops at 2', zoomAvant(1.95), 2],
    ['"+" steps by 0.12 rounded to 3 decimals', zoomAvant(0.4567), 0.577],
    ['"−" from 1', zoomArriere(1), 0.88],
  ])('%s', (_cas, obtenu, attendu) => expect(obtenu).toBe(attendu));

  it('fits the width, never above 1, rounded to 4 decimals', () => {
    expect(echelleAuto('width', { ...portrait, largeurScene: 620, hauteurScene: 500 })).toBe(0.7557);
    expect(echelleAuto('width', { ...portrait, largeurScene: 2000, hauteurScene: 500 })).toBe(1);
    expect(echelleAuto('manual', { ...portrait, largeurScene: 620, hauteurScene: 500 })).toBeNull();
  });

  it('fits the page against the taller of the nominal and the real height', () => {
    expect(echelleAuto('page', { ...portrait, largeurScene: 1200, hauteurScene: 1143 })).toBe(1);
    expect(echelleAuto('page', { ...portrait, hauteurContenu: 2246, largeurScene: 1200, hauteurScene: 1143 })).toBe(0.5);
  });

  it('keeps at least 240 pixels of room and the 0.2 floor on a tiny stage', () => {
    expect(echelleAuto('width', { ...portrait, largeurScene: 100, hauteurScene: 100 })).toBe(0.3023);
    expect(echelleAuto('page', { ...portrait, hauteurContenu: 9000, largeurScene: 100, hauteurScene: 100 })).toBe(0.2);
  });

  it('ignores automatic changes below 0.004', () => {
    const m = { ...portrait, largeurScene: 620, hauteurScene: 500 }; // 0.7557
    expect(echelleApresMesure('width', 0.7530, m)).toBe(0.7530);
    expect(echelleApresMesure('width', 0.7500, m)).toBe(0.7557);
    expect(echelleApresMesure('manual', 1.3, m)).toBe(1.3);
  });

  it('sizes the frame by the scaled sheet, rounded up', () => {
    expect(tailleCadre(0.7557, 794, 1123)).toEqual({ largeur: 601, hauteur: 849 });
  });
});

describe('viewer pages', () => {
  it.each([
    [17, 'portrait', [[0, 16], [16, 17]]],
    [16, 'portrait', [[0, 16]]],
    [21, 'landscape', [[0, 10], [10, 20], [20, 21]]],
    [0, 'landscape', [[0, 0]]],
  ] as const)('%i rows in %s', (n, orientation, attendu) => {
    const pages = paginer(n, orientation);
    expect(pages.map((p) => [p.debut, p.fin])).toEqual(attendu);
    expect(pages.map((p) => p.derniere)).toEqual(attendu.map((_, i) => i === attendu.length - 1));
  });

  it('a document with sections is one page holding every row', () => {
    expect(paginer(40, 'portrait', true)).toEqual([{ numero: 1, debut: 0, fin: 40, derniere: true }]);
  });
});
