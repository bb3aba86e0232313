import { waitFor } from '@testing-library/preact';
import { beforeEach, describe, expect, it } from 'vitest';
import { fichesEnCache, marqueEnCache, viderCache } from '../liste/cache';
import { lireMarqueTable } from '../liste/lecture';
import { baseVide } from '../stockage/aideTests';
import { enregistrerFiche } from '../stockage/fiches';
import { compterFichesParModule } from './donnees';

const T = 'prestations_mariages';

beforeEach(async () => {
  await baseVide();
  viderCache();
});

describe("the home screen's warm-up", () => {
  it('starts after the counts and hands over the records of each table with the mark they were read at', async () => {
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
});
