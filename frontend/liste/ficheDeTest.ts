// Test helpers of the list: a record with its envelope around the given values.
import type { Fiche, ValeursFiche } from '../modules/types';

export function fiche(id: string, modifie: string, valeurs: ValeursFiche, exemple = false): Fiche {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: '2026-11-01T10:00:00.000Z',
    modifie_le: modifie,
    est_exemple: exemple,
    est_formation: false,
    ...valeurs,
  };
}
