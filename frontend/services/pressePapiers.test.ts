import { describe, expect, it, vi } from 'vitest';
import { copierTexte, type EnvironnementCopie } from './pressePapiers';

const refus = (): Promise<void> => Promise.reject(new Error('NotAllowedError'));
const accepte = (): Promise<void> => Promise.resolve();

describe('copierTexte', () => {
  it.each<[string, EnvironnementCopie['ecrire'], boolean, boolean, boolean]>([
    ['the clipboard interface works', accepte, false, true, false],
    ['no clipboard interface (plain-HTTP page): the selection copy', undefined, true, true, true],
    ['the interface refuses: the selection copy', refus, true, true, true],
    ['both fail: reported as failed', refus, false, false, true],
  ])('%s', async (_cas, ecrire, selectionReussit, attendu, selectionEssayee) => {
    const copieParSelection = vi.fn(() => selectionReussit);
    expect(await copierTexte('lien', { ecrire, copieParSelection })).toBe(attendu);
    expect(copieParSelection).toHaveBeenCalledTimes(selectionEssayee ? 1 : 0);
  });
});
