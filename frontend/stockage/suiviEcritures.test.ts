import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { Fiche } from '../modules/types';
import { baseVide } from './aideTests';
import { obtenirBase } from './base';
import { chargerExemples } from './exemples';
import { ecrireFichesTellesQuelles, enregistrerFiche, listerFiches, supprimerFiches } from './fiches';
import { cleMarqueEcriture, TABLE_META } from './schema';
import { brancherSuiviEcritures, type EcritureTable } from './suiviEcritures';
import { appliquerTombstones } from './tombstonesBase';

const T = 'prestations_mariages';

interface Appel {
  table: string;
  avant: string | undefined;
  apres: string;
  ecriture: EcritureTable;
}

let appels: Appel[] = [];
beforeEach(async () => {
  await baseVide();
  appels = [];
  brancherSuiviEcritures(async (_tx, table, marques, ecriture) => void appels.push({ table, avant: await marques.avant, apres: marques.apres, ecriture }));
});
afterEach(() => brancherSuiviEcritures(null));

const marque = async () => ((await (await obtenirBase()).get(TABLE_META, cleMarqueEcriture(T))) as { valeur?: string } | undefined)?.valeur;
const ids = (fiches: readonly Fiche[]) => fiches.map((f) => f.id);
/** What the follower heard of each write: the records put and the ids deleted. */
const entendu = () =>
  appels.map(({ table, ecriture }) => (ecriture.genre === 'fiches' ? [table, ids(ecriture.ecrites), ecriture.supprimees] : [table, 'remplacement']));

describe('the follower of module table writes', () => {
  it.each([
    ['a save', () => enregistrerFiche(T, { id: 'c', nom_client: 'C' }, 'patron'), [[T, ['c'], []]]],
    ['a replayed save', () => enregistrerFiche(T, { id: 'a', op_uuid: 'op-a', nom_client: 'A' }, 'patron'), [[T, [], []]]],
    ['a deletion', () => supprimerFiches(T, ['a', 'zz'], 'patron'), [[T, [], ['a', 'zz']]]],
    ['records written as received', async () => ecrireFichesTellesQuelles(T, (await listerFiches(T)).map((f) => ({ ...f, nom_client: 'B' }))), [[T, ['a'], []]]],
    ['a tombstone of a record that is', () => appliquerTombstones([{ table: T, id: 'a', deleted_at: '2026-12-01T00:00:00.000Z', deleted_by: 'x' }], 'patron'), [[T, [], ['a']]]],
    ['a tombstone of a record that is not', () => appliquerTombstones([{ table: T, id: 'zz', deleted_at: '2026-12-01T00:00:00.000Z', deleted_by: 'x' }], 'patron'), [[T, [], []]]],
  ])('hears %s inside its transaction, with the marks before and after it', async (_nom, ecrire, attendu) => {
    await enregistrerFiche(T, { id: 'a', op_uuid: 'op-a', nom_client: 'A' }, 'patron');
    const avant = await marque();
    appels = [];
    await ecrire();
    expect(entendu()).toEqual(attendu);
    expect(appels[0].avant).toBe(avant);
    expect(appels[0].apres).toBe(await marque());
    expect(appels[0].apres).not.toBe(avant);
  });

  it('hears each module table the examples are written to', async () => {
    await chargerExemples('patron');
    expect(new Set(appels.map((a) => a.table)).size).toBe(5);
    expect(appels.every((a) => a.ecriture.genre === 'fiches' && a.ecriture.ecrites.length === 1)).toBe(true);
  });

  it('fails the write with it: nothing of the transaction is written', async () => {
    brancherSuiviEcritures(async () => {
      throw new Error('suivi en panne');
    });
    await expect(enregistrerFiche(T, { id: 'c', nom_client: 'C' }, 'patron')).rejects.toThrow('suivi en panne');
    expect(await listerFiches(T)).toEqual([]);
    expect(await marque()).toBeUndefined();
  });

  it('is not needed: without it the store writes the same', async () => {
    brancherSuiviEcritures(null);
    await enregistrerFiche(T, { id: 'c', nom_client: 'C' }, 'patron');
    expect(ids(await listerFiches(T))).toEqual(['c']);
    expect(await marque()).toEqual(expect.any(String));
  });
});
