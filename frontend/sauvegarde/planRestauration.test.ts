import { describe, expect, it } from 'vitest';
import { memeValeur, planifierRestauration } from './planRestauration';

describe('same JSON value', () => {
  it.each([
    [{ a: 1, b: [1, { c: 'x' }] }, { a: 1, b: [1, { c: 'x' }] }, true],
    [{ a: 1, b: 2 }, { b: 2, a: 1 }, false], // the restored record keeps the backup's key order
    [{ a: 1 }, { a: 1, b: undefined }, false],
    [{ a: '1' }, { a: 1 }, false],
    [{ a: null }, { a: {} }, false],
    [[1, 2], { 0: 1, 1: 2 }, false],
    [{ d: new Date(0) }, { d: new Date(0) }, false], // not a JSON value: written again
    [{ a: [] }, { a: [undefined] }, false],
    [0, -0, true],
    [Number.NaN, Number.NaN, false],
  ])('%j and %j → %s', (a, b, attendu) => {
    expect(memeValeur(a, b)).toBe(attendu);
  });
});

describe('restore plan for one table', () => {
  const f = (id: unknown, v = 1): Record<string, unknown> => ({ id, v });
  const stockees = [f('a'), f('b'), f('c'), f('d'), f('e')];

  it.each([
    ['the same records: nothing written', stockees, stockees.map((x) => ({ ...x })), { vider: false, aSupprimer: [], aEcrire: [] }],
    ['one changed, one gone, one new', stockees, [f('a'), f('b', 2), f('c'), f('d'), f('z')], { vider: false, aSupprimer: ['e'], aEcrire: [f('b', 2), f('z')] }],
    ['an empty table: everything written', [], [f('a')], { vider: true, aEcrire: [f('a')] }],
    ['most records differ: emptied and refilled', stockees, [f('a', 2), f('b', 2), f('c')], { vider: true, aEcrire: [f('a', 2), f('b', 2), f('c')] }],
    ['an id twice: written whole, in order', stockees, [f('a'), f('b'), f('c'), f('a', 3)], { vider: true, aEcrire: [f('a'), f('b'), f('c'), f('a', 3)] }],
    ['a record without id is written (and refused by the table)', stockees, [...stockees, { sans: 'id' }], { vider: false, aSupprimer: [], aEcrire: [{ sans: 'id' }] }],
    ['5 and "5" are different keys', [f(5), f('a'), f('b'), f('c')], [f('5'), f('a'), f('b'), f('c')], { vider: false, aSupprimer: [5], aEcrire: [f('5')] }],
  ])('%s', (_nom, presents, fiches, attendu) => {
    expect(planifierRestauration(presents, fiches)).toEqual(attendu);
  });
});
