import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { baseVide } from './aideTests';
import { obtenirBase } from './base';
import { compterFichesParTable, ecrireFichesTellesQuelles, enregistrerFiche, fichesDuMode, listerFiches, supprimerFiches } from './fiches';
import { CLE_FICHES_FORMATION } from './formation';
import { restaurerTables } from '../sauvegarde/restauration';
import type { Fiche } from '../modules/types';
import { MODULES } from '../modules/registre';

const T = 'prestations_mariages';

beforeEach(baseVide);
afterEach(() => vi.restoreAllMocks());

/** What a full read says: the reference every count must match. */
async function compteParLecture(): Promise<Record<string, number>> {
  const comptes: Record<string, number> = {};
  for (const m of MODULES) comptes[m.table] = fichesDuMode(await listerFiches(m.table), false).length;
  return comptes;
}

const recue = (id: string, formation: boolean): Fiche =>
  ({ id, op_uuid: `op-${id}`, version_enregistrement: 1, cree_le: 'x', modifie_le: 'x', est_exemple: false, est_formation: formation }) as Fiche;

describe('counts without reading the tables', () => {
  // Each step changes which records are training records; after each, the count must equal a full read.
  const etapes: [string, () => Promise<unknown>][] = [
    ['ordinary and training saves', async () => {
      await enregistrerFiche(T, { id: 'a' }, 'patron');
      await enregistrerFiche(T, { id: 'b' }, 'patron', true);
      await enregistrerFiche(T, { id: 'c' }, 'patron', true);
    }],
    ['a training record saved again outside training', () => enregistrerFiche(T, { id: 'b' }, 'patron')],
    ['an ordinary record saved in training mode', () => enregistrerFiche(T, { id: 'a' }, 'patron', true)],
    ['a training record deleted', () => supprimerFiches(T, ['c'], 'patron')],
    ['records written as received, one of them a training record', () => ecrireFichesTellesQuelles(T, [recue('d', true), recue('a', false)])],
    ['a restore holding training records', () => restaurerTables({ [T]: [recue('e', true), recue('f', false), recue('g', true)] }, 'patron')],
  ];

  it('agree with a full read after every kind of change', async () => {
    // The first count reads the tables and notes their training records.
    expect(await compterFichesParTable()).toEqual(await compteParLecture());
    for (const [nom, etape] of etapes) {
      await etape();
      expect(await compterFichesParTable(), nom).toEqual(await compteParLecture());
    }
    expect((await compterFichesParTable())[T]).toBe(1);
  });

  it('note the training records of a database counted for the first time', async () => {
    // Records written before the store noted anything: the first count finds them by reading.
    await ecrireFichesTellesQuelles(T, [recue('x', true), recue('y', false), recue('z', true)]);
    const db = await obtenirBase();
    expect(await db.get('meta', CLE_FICHES_FORMATION)).toBeUndefined();
    expect((await compterFichesParTable())[T]).toBe(1);
    expect((await db.get('meta', CLE_FICHES_FORMATION)).valeur[T]).toEqual(['x', 'z']);
    await enregistrerFiche(T, { id: 'w' }, 'patron', true);
    expect((await db.get('meta', CLE_FICHES_FORMATION)).valeur[T]).toEqual(['x', 'z', 'w']);
    expect((await compterFichesParTable())[T]).toBe(1);
  });
});

describe('the bound of a count', () => {
  it('reads no table whole once the training records are noted', async () => {
    await enregistrerFiche(T, { id: 'a' }, 'patron');
    const lectures = vi.spyOn(IDBObjectStore.prototype, 'getAll');
    await compterFichesParTable(); // the first one reads, once
    expect(lectures).toHaveBeenCalledTimes(MODULES.length);
    lectures.mockClear();
    await enregistrerFiche(T, { id: 'b' }, 'patron', true);
    const curseurs = vi.spyOn(IDBObjectStore.prototype, 'openCursor');
    expect((await compterFichesParTable())[T]).toBe(1);
    expect(lectures).not.toHaveBeenCalled();
    expect(curseurs).not.toHaveBeenCalled();
  });
});
