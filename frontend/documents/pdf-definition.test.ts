// Drawing rules a text extraction cannot see: paddings, sizes, the band split, rule weights.
import { describe, expect, it } from 'vitest';
import { definitionPdf, margeVerticale, rembourrageTableau, taillePoliceTableau } from './pdf-definition';
import type { ModeleDocument } from './modele';

const modele = (orientation: 'portrait' | 'landscape', n = 3): ModeleDocument => ({
  titre: 'État', dateDocument: '01/12/2026', structure: {}, signable: false, orientation,
  entetes: Array.from({ length: n }, (_, i) => `C${i}`), lignes: [['a'], ['b'], ['c']], alignements: [],
});

describe('PDF drawing rules', () => {
  it.each([
    ['compact', 'portrait', 3.5, 3],
    ['normal', 'portrait', 4.5, 4.8],
    ['confort', 'portrait', 7, 7.2],
    ['compact', 'landscape', 3.5, 3],
    ['confort', 'landscape', 7.5, 7.2],
  ] as const)('%s padding in %s: %f sideways, %f vertically', (densite, orientation, h, v) => {
    expect(rembourrageTableau(densite, orientation)).toEqual({ h, v });
  });

  it.each([
    ['landscape', 8, 8], ['landscape', 7, 8.5], ['portrait', 6, 8.2], ['portrait', 5, 9],
  ] as const)('%s with %i columns: text %f', (orientation, n, taille) => {
    expect(taillePoliceTableau(orientation, n)).toBe(taille);
  });

  it.each([
    [{ v: 'top', pad: 'compact' }, [0, 0, 0, 3]],
    [{ v: 'bottom' }, [0, 5, 0, 0]],
    [{ v: 'middle', pad: 'confort' }, [0, 4, 0, 4]],
    [{ v: 'middle', pad: 'normal' }, undefined],
    [undefined, undefined],
  ] as const)('vertical alignment %j becomes margins %j', (disposition, marge) => {
    expect(margeVerticale(disposition)).toEqual(marge);
  });

  it.each([
    ['portrait', 399, 140],
    ['landscape', 582, 204],
  ] as const)('%s colour band: %i blue then %i gold', (orientation, bleu, or) => {
    const bande = definitionPdf(modele(orientation)).content[0] as { canvas: { w: number }[] };
    expect(bande.canvas.map((r) => r.w)).toEqual([bleu, or]);
  });

  it('rules: outer and header lines 0.9 in slate, inner 0.65 in light slate; zebra on the 2nd, 4th… rows', () => {
    const tableau = definitionPdf(modele('portrait')).content[4] as {
      table: { body: { fillColor?: string }[][] };
      layout: Record<string, (i: number) => number | string>;
    };
    const l = tableau.layout;
    expect([0, 1, 2, 3, 4].map((i) => l.hLineWidth(i))).toEqual([0.9, 0.9, 0.65, 0.65, 0.9]);
    expect([0, 1, 4].map((i) => l.hLineColor(i))).toEqual(['#64748B', '#94A3B8', '#64748B']);
    expect([0, 1, 3].map((i) => l.vLineWidth(i))).toEqual([0.9, 0.65, 0.9]);
    expect(tableau.table.body.map((r) => r[0].fillColor)).toEqual(['#1D3F91', undefined, '#F8FAFC', undefined]);
  });
});
