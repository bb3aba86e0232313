import { waitFor } from '@testing-library/preact';
import { beforeEach, describe, expect, it } from 'vitest';
import { fichesEnCache, marqueEnCache, viderCache } from '../ecrans/module/cache';
import { baseVide } from '../stockage/aideTests';
import { enregistrerFiche } from '../stockage/fiches';
import { obtenirBase } from '../stockage/base';
import { lireMarqueTable, lireTeteListe } from '../stockage/teteListe';
import { compterFichesParModule } from './donnees';

const T = 'prestations_mariages';

beforeEach(async () => {
  await baseVide();
  viderCache();
});

describe("the home screen's warm-up", () => {
  it('hands over the records of each table with the mark they were read at', async () => {
    await enregistrerFiche(T, { id: 'a', nom_client: 'A' }, 'patron');
    await enregistrerFiche(T, { id: 'f', nom_client: 'F' }, 'patron', true);
    expect((await compterFichesParModule()).module1).toBe(1);
    await waitFor(() => expect(fichesEnCache(T, true)).not.toBeNull());
    expect(fichesEnCache(T, false)?.map((f) => f.id)).toEqual(['a']);
    const marque = await lireMarqueTable(T);
    expect(marque).toEqual(expect.any(String));
    expect(marqueEnCache(T, false)).toEqual({ marque });
    expect(marqueEnCache(T, true)).toEqual({ marque });
  });

  it('gives a table without kept first rows its own, for the next session', async () => {
    for (const [id, date] of [['a', '01/02/2026'], ['b', '03/04/2027'], ['c', '05/06/2025']])
      await enregistrerFiche(T, { id, nom_client: id, date_evenement: date }, 'patron');
    const db = await obtenirBase();
    await db.delete('meta', `tete_liste:${T}:operationnel`);
    expect(await lireTeteListe(T, false)).toBeNull();
    await compterFichesParModule();
    await waitFor(async () => expect((await lireTeteListe(T, false))?.tete.ids).toEqual(['b', 'a', 'c']));
  });
});
