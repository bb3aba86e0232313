import { describe, expect, it } from 'vitest';
import { texteProgression } from './journalVue';

describe('progress of a long check', () => {
  it.each([
    [0, 0, 'Vérification en cours : 0 / 0 entrées…'],
    [5000, 100000, 'Vérification en cours : 5 000 / 100 000 entrées…'],
  ])('%i of %i reads "%s"', (v, t, texte) => {
    expect(texteProgression(v, t)).toBe(texte);
  });
});
