import { beforeEach, describe, expect, it } from 'vitest';
import { baseVide } from '../stockage/aideTests';
import { obtenirBase } from '../stockage/base';
import { enregistrerFiche } from '../stockage/fiches';
import { amorcerListes } from './amorcage';
import { fichesEnCache, marqueEnCache, viderCache } from './cache';
import { lireMarqueTable } from './lecture';
import { lireTeteListe } from './tetes';

const T = 'prestations_mariages';

beforeEach(async () => {
  await baseVide();
  viderCache();
});

describe('the warm-up behind the home screen', () => {
  it('hands over the records of each table, per mode, with the mark they were read at', async () => {
    await enregistrerFiche(T, { id: 'a', nom_client: 'A' }, 'patron');
    await enregistrerFiche(T, { id: 'f', nom_client: 'F' }, 'patron', true);
    await amorcerListes();
    expect(fichesEnCache(T, false)?.map((f) => f.id)).toEqual(['a']);
    expect(fichesEnCache(T, true)?.map((f) => f.id)).toEqual(['f']);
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
    await amorcerListes();
    expect((await lireTeteListe(T, false))?.tete.ids).toEqual(['b', 'a', 'c']);
  });
});
