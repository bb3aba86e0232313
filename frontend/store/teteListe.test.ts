import { beforeEach, describe, expect, it } from 'vitest';
import type { Fiche } from '../modules/types';
import { baseVide } from './aideTests';
import { chargerExemples, effacerExemples } from './exemples';
import { ecrireFichesTellesQuelles, enregistrerFiche, supprimerFiches } from './fiches';
import { compterHorsFormation } from './formation';
import { restaurerTables } from './restauration';
import { lireMarqueTable, lireTeteListe, listerAvecMarque, retenirTeteListe } from './teteListe';
import { appliquerTombstones } from './tombstonesBase';

const T = 'prestations_mariages';
const AUTRE = 'clients_equipe_photo';

beforeEach(baseVide);

/** Two records read with the table's mark, and a head of both kept for the ordinary mode. */
async function teteRetenue(): Promise<Fiche[]> {
  await enregistrerFiche(T, { id: 'a', nom_client: 'A' }, 'patron');
  await enregistrerFiche(T, { id: 'b', nom_client: 'B' }, 'patron');
  const { fiches, marque } = await listerAvecMarque(T);
  expect(marque).toEqual(expect.any(String));
  await retenirTeteListe(T, false, { marque, triColonne: 'date_evenement', triSens: 'desc', ids: ['b', 'a'] });
  return fiches;
}

describe('the list head kept from one session to the next', () => {
  it('gives the head back with its records, in its order, while the table is not written', async () => {
    const fiches = await teteRetenue();
    // Reading, counting and writing another table leave it valid.
    const { marque } = await listerAvecMarque(T);
    await compterHorsFormation();
    await enregistrerFiche(AUTRE, { id: 'x', nom_complet: 'X' }, 'patron');
    const lue = await lireTeteListe(T, false);
    expect(lue?.tete.ids).toEqual(['b', 'a']);
    expect(lue?.fiches).toEqual([fiches[1], fiches[0]]);
    // The mark read alone is the one read with the records.
    expect(await lireMarqueTable(T)).toBe(marque);
    // Kept per mode.
    expect(await lireTeteListe(T, true)).toBeNull();
  });

  it.each([
    ['a save', () => enregistrerFiche(T, { id: 'a', nom_client: 'A2' }, 'patron')],
    ['a training save', () => enregistrerFiche(T, { id: 'f', nom_client: 'F' }, 'patron', true)],
    ['a deletion', () => supprimerFiches(T, ['b'], 'patron')],
    ['records written as received', () => ecrireFichesTellesQuelles(T, [{ id: 'c', op_uuid: 'o', version_enregistrement: 1 } as unknown as Fiche])],
    ['a tombstone applied', () => appliquerTombstones([{ table: T, id: 'a', deleted_at: '2026-12-01T00:00:00.000Z', deleted_by: 'x' }], 'patron')],
    ['loading the examples', () => chargerExemples('patron')],
    ['clearing the examples', () => effacerExemples('patron')],
    ['a restore', () => restaurerTables({ [T]: [] }, 'patron')],
  ])('no longer gives it after %s', async (_nom, ecrire) => {
    await teteRetenue();
    const avant = await lireMarqueTable(T);
    await ecrire();
    expect(await lireTeteListe(T, false)).toBeNull();
    expect(await lireMarqueTable(T)).not.toBe(avant);
  });

  it('keeps it when a write fails (nothing of the transaction is written)', async () => {
    await teteRetenue();
    await expect(ecrireFichesTellesQuelles(T, [{ nom_client: 'sans id' } as unknown as Fiche])).rejects.toThrow();
    expect((await lireTeteListe(T, false))?.tete.ids).toEqual(['b', 'a']);
  });
});
