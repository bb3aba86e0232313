import { beforeEach, expect, it } from 'vitest';
import { baseVide } from './aideTests';
import { ecrireFichesTellesQuelles } from './fiches';
import { listerFichesParTranches } from './lectureParTranches';

beforeEach(baseVide);

const T1 = 'prestations_mariages';

it.each([
  ['less than one slice', 3, 5],
  ['an exact number of slices', 4, 2],
  ['slices and a rest', 7, 3],
  ['an empty table', 0, 2],
])('reads every record once, in key order: %s', async (_nom, nombre, tranche) => {
  const ids = Array.from({ length: nombre }, (_, i) => `id-${String(nombre - i).padStart(2, '0')}`);
  await ecrireFichesTellesQuelles(T1, ids.map((id) => ({
      id, op_uuid: `op-${id}`, version_enregistrement: 1, cree_le: '2026-01-01T00:00:00.000Z', modifie_le: '2026-01-01T00:00:00.000Z',
      est_exemple: false, est_formation: false,
    })),);
  const lues = await listerFichesParTranches(T1, tranche);
  expect(lues.map((f) => f.id)).toEqual([...ids].sort());
});
