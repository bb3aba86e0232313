import { describe, expect, it } from 'vitest';
import { appliquerAffichage, lireAffichage } from './affichage';
import { stockageMemoire as stockage } from '../commun/stockageLocal';

const json = (o: object): string => JSON.stringify(o);

describe('form display preferences', () => {
  it.each([
    ['defaults, desktop', {}, false, [44, 8]],
    ['defaults, phone', {}, true, [40, 2]],
    ['clamped to the bounds', { 'zerpal-form-affichage': json({ hauteurChampPx: 80, espacementLibellePx: -3 }) }, false, [56, 2]],
    ['non-numeric takes the default', { 'zerpal-form-affichage': json({ hauteurChampPx: 'grand', espacementLibellePx: null }) }, false, [44, 8]],
    ['unreadable JSON gives the defaults', { 'zerpal-form-affichage': '{oups' }, false, [44, 8]],
    ['account value wins', { 'zerpal-form-affichage': json({ hauteurChampPx: 50, espacementLibellePx: 10 }), 'zerpal-form-affichage-a': json({ hauteurChampPx: 48, espacementLibellePx: 4 }) }, false, [48, 4]],
    ['phone keeps a customised 44/8', { 'zerpal-form-affichage-android': json({ hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: true }) }, true, [44, 8]],
  ])('%s', (_n, valeurs, telephone, [h, e]) => {
    const p = lireAffichage(stockage(valeurs), telephone, 'a');
    expect([p.hauteurChampPx, p.espacementLibellePx]).toEqual([h, e]);
  });

  it('moves an untouched desktop pair on the phone to 40/2 and writes it back', () => {
    const s = stockage({ 'zerpal-form-affichage-android-a': json({ hauteurChampPx: 44, espacementLibellePx: 8 }) });
    const p = lireAffichage(s, true, 'a');
    expect([p.hauteurChampPx, p.espacementLibellePx]).toEqual([40, 2]);
    for (const cle of ['zerpal-form-affichage-android', 'zerpal-form-affichage-android-a']) {
      expect(JSON.parse(s.getItem(cle)!)).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2, personnaliseParUtilisateur: false, versionSchema: 2 });
    }
  });

  it('applying clamps, sets the style variables and stores version 2', () => {
    const s = stockage({});
    const racine = document.createElement('html');
    appliquerAffichage({ hauteurChampPx: 30, espacementLibellePx: 20, personnaliseParUtilisateur: true }, s, false, 'a', racine);
    expect(racine.style.getPropertyValue('--zerpal-field-height')).toBe('40px');
    expect(racine.style.getPropertyValue('--zerpal-label-gap')).toBe('16px');
    expect(JSON.parse(s.getItem('zerpal-form-affichage-a')!)).toEqual({ hauteurChampPx: 40, espacementLibellePx: 16, personnaliseParUtilisateur: true, versionSchema: 2 });
  });
});
