// Clearing the examples deletes without a tombstone, so only this device's own examples may go:
// a real record that arrived with the example mark set (a forged package, a team device's change)
// must stay.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { baseVide } from './aideTests';
import { chargerExemples, effacerExemples } from './exemples';
import { ecrireFichesTellesQuelles, lireFiche, listerFiches } from './fiches';

const T = 'prestations_mariages';

beforeEach(async () => {
  await baseVide();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-12-01T02:05:12.344Z'));
});
afterEach(() => vi.useRealTimers());

describe('clearing the examples', () => {
  it.each([
    ['a real record marked as an example', 'b7d1c1f2-5b1e-4c55-9d0e-3f3c1f2a9e10'],
    ['an example id of another module', 'ex-module2-1'],
    ['an example number this module never had', 'ex-module1-99'],
  ])('keeps %s', async (_n, id) => {
    await chargerExemples('patron');
    await ecrireFichesTellesQuelles(T, [{ id, op_uuid: 'op-x', version_enregistrement: 4, est_exemple: true, est_formation: false, cree_le: '2026-11-01T09:00:00.000Z', modifie_le: '2026-11-02T09:00:00.000Z', nom_client: 'Mariés Bouanga' }]);
    expect(await effacerExemples('patron')).toBe(15);
    expect(await lireFiche(T, id)).toMatchObject({ nom_client: 'Mariés Bouanga' });
    expect((await listerFiches(T)).map((f) => f.id)).toEqual([id]);
  });
});
