import { describe, expect, it } from 'vitest';
import type { Fiche } from '../modules/types';
import { construireFiche, enveloppeRecue, tamponnerEnveloppe } from './enveloppe';

describe('the envelope stamp', () => {
  it('stamps every envelope field over the values, whatever the values carried', () => {
    const f = tamponnerEnveloppe(
      { id: 'x', op_uuid: 'vieux', version_enregistrement: 40, cree_le: 'a', modifie_le: 'b', est_exemple: true, est_formation: true, nom: 'N' },
      { id: 'r1', opUuid: 'op-1', versionPrecedente: 2, creeLe: '2026-01-01T00:00:00.000Z', maintenant: '2026-12-01T00:00:00.000Z', estExemple: false, formation: false },
    );
    expect(f).toEqual({
      id: 'r1',
      op_uuid: 'op-1',
      version_enregistrement: 3,
      cree_le: '2026-01-01T00:00:00.000Z',
      modifie_le: '2026-12-01T00:00:00.000Z',
      est_exemple: false,
      est_formation: false,
      nom: 'N',
    });
    const nouvelle = tamponnerEnveloppe({}, { id: 'r2', opUuid: 'op-2', versionPrecedente: 0, creeLe: '', maintenant: '2026-12-01T00:00:00.000Z', estExemple: true, formation: true });
    expect(nouvelle).toMatchObject({ version_enregistrement: 1, cree_le: '2026-12-01T00:00:00.000Z', est_exemple: true, est_formation: true });
  });
});

describe('the save and the records received', () => {
  it('a save merges over the stored record and raises its version; a stored version that is no number counts as 0', () => {
    const stockee = { id: 'r1', op_uuid: 'op-0', version_enregistrement: 4, cree_le: '2026-01-01T00:00:00.000Z', modifie_le: 'x', est_exemple: true, est_formation: false, nom: 'A', ville: 'Pointe-Noire' } as Fiche;
    const contexte = { id: 'r1', opUuid: 'op-5', maintenant: '2026-12-01T00:00:00.000Z', formation: true };
    expect(construireFiche(stockee, { nom: 'B' }, contexte)).toEqual({
      ...stockee,
      nom: 'B',
      op_uuid: 'op-5',
      version_enregistrement: 5,
      modifie_le: '2026-12-01T00:00:00.000Z',
      est_formation: true,
    });
    expect(construireFiche({ ...stockee, version_enregistrement: 'x' } as unknown as Fiche, {}, contexte).version_enregistrement).toBe(1);
  });

  it('a record received is kept exactly, envelope included; one without an id is refused', () => {
    const recue = { id: 'r9', op_uuid: 'op-distant', version_enregistrement: 9 } as Fiche;
    expect(enveloppeRecue(recue)).toBe(recue);
    expect(() => enveloppeRecue({ id: '' } as Fiche)).toThrow('Fiche sans identifiant.');
  });
});
