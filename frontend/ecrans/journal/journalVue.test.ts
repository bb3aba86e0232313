import { describe, expect, it } from 'vitest';
import { progressionEspacee, texteProgression } from './journalVue';

describe('progress of a long check', () => {
  it.each([
    [0, 0, 'Vérification en cours : 0 / 0 entrées…'],
    [5000, 100000, 'Vérification en cours : 5 000 / 100 000 entrées…'],
  ])('%i of %i reads "%s"', (v, t, texte) => {
    expect(texteProgression(v, t)).toBe(texte);
  });
});

describe('progress shown while a long check reports every slice', () => {
  it('passes on the first and the last report, and one at most per interval in between', () => {
    let horloge = 0;
    const vues: [number, number][] = [];
    const suivi = progressionEspacee((v, t) => vues.push([v, t]), 100, () => horloge);
    for (const [t, v] of [[0, 0], [10, 250], [60, 500], [120, 750], [150, 1000], [230, 1250], [240, 1500]] as const) {
      horloge = t;
      suivi(v, 1500);
    }
    expect(vues).toEqual([[0, 1500], [750, 1500], [1250, 1500], [1500, 1500]]);
  });
});
