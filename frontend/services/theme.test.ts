import { describe, expect, it } from 'vitest';
import { appliquerTheme, lireTheme } from './theme';
import { stockageMemoire as stockage } from '../commun/stockageLocal';

describe('theme reading', () => {
  it.each([
    ['nothing stored', {}, 'a', 'clair'],
    ['device dark, account never chose', { 'zerpal-theme': 'sombre' }, 'a', 'sombre'],
    ['account light over device dark', { 'zerpal-theme': 'sombre', 'zerpal-theme-a': 'clair' }, 'a', 'clair'],
    ['account value not a theme', { 'zerpal-theme': 'sombre', 'zerpal-theme-a': 'bleu' }, 'a', 'sombre'],
    ['device value not a theme', { 'zerpal-theme': 'noir' }, null, 'clair'],
  ])('%s', (_n, valeurs, compte, attendu) => {
    expect(lireTheme(stockage(valeurs), compte)).toBe(attendu);
  });

  it('falls back to light when storage throws', () => {
    const cassé = { getItem: () => { throw new Error('refus'); } } as unknown as Storage;
    expect(lireTheme(cassé, 'a')).toBe('clair');
  });

  it('applying stores the device and the account value and sets the attribute', () => {
    const s = stockage({});
    const racine = document.createElement('html');
    appliquerTheme('sombre', s, 'a', racine);
    expect([racine.getAttribute('data-theme'), s.getItem('zerpal-theme'), s.getItem('zerpal-theme-a')]).toEqual(['sombre', 'sombre', 'sombre']);
    // a second account that never chose follows the device
    expect(lireTheme(s, 'b')).toBe('sombre');
  });
});

