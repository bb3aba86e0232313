import { describe, expect, it } from 'vitest';
import { ecrireVerifie, lireJson, stockageMemoire, stockageTolerant, type Stockage } from './stockageLocal';

const refusant: Stockage = {
  getItem: () => { throw new Error('SecurityError'); },
  setItem: () => { throw new Error('QuotaExceededError'); },
  removeItem: () => { throw new Error('SecurityError'); },
};

describe('storage adapter', () => {
  it.each([
    ['a storage that throws on every call', () => refusant],
    ['a storage whose access throws', (): Stockage => { throw new Error('disabled'); }],
    ['no storage at all', () => undefined],
  ])('%s: reads nothing, writes and removals are skipped', (_n, source) => {
    const s = stockageTolerant(source);
    expect(() => s.setItem('k', 'v')).not.toThrow();
    expect(() => s.removeItem('k')).not.toThrow();
    expect(s.getItem('k')).toBeNull();
  });

  it('passes reads and writes through to a working storage', () => {
    const memoire = stockageMemoire({ a: '1' });
    const s = stockageTolerant(() => memoire);
    s.setItem('b', '2');
    s.removeItem('a');
    expect([memoire.getItem('a'), memoire.getItem('b')]).toEqual([null, '2']);
  });

  it.each([
    ['absent', {}, undefined],
    ['not JSON', { k: '{oups' }, null],
    ['JSON', { k: '[1,"a"]' }, [1, 'a']],
  ])('JSON value %s', (_n, valeurs, attendu) => {
    expect(lireJson(stockageMemoire(valeurs), 'k')).toEqual(attendu);
  });

  it.each([
    ['a working storage', () => stockageMemoire(), true],
    ['a storage that refuses writes behind the tolerant wrapper', () => stockageTolerant(() => refusant), false],
    ['no storage at all', () => stockageTolerant(() => undefined), false],
  ])('a checked write tells whether %s kept the text', (_n, fabrique, attendu) => {
    expect(ecrireVerifie(fabrique(), 'k', '[1]')).toBe(attendu);
  });
});
