import { beforeEach, describe, expect, it } from 'vitest';
import { moduleParTable } from '../modules/registre';
import type { DefinitionModule, Fiche } from '../modules/types';
import { baseVide } from '../stockage/aideTests';
import { dansTransaction, obtenirBase } from '../stockage/base';
import { chargerExemples, effacerExemples } from '../stockage/exemples';
import { ecrireFichesTellesQuelles, enregistrerFiche, listerFiches, supprimerFiches } from '../stockage/fiches';
import { compterHorsFormation } from '../stockage/formation';
import { TABLE_META } from '../stockage/schema';
import { signalerRemplacement } from '../stockage/suiviEcritures';
import { appliquerTombstones } from '../stockage/tombstonesBase';
import { lireMarqueTable, listerAvecMarque } from './lecture';
import { fichesAffichees } from './ordre';
import { fichesTriees } from './rangs';
import { completerTetesListe, lireTeteListe, retenirTeteListe } from './tetes';

const T = 'prestations_mariages';
const AUTRE = 'clients_equipe_photo';

beforeEach(baseVide);

/** A table replaced whole, as a restore replaces it. */
const remplacerTable = (table: string, fiches: Fiche[]) =>
  dansTransaction([table, TABLE_META], async (tx) => {
    await tx.objectStore(table).clear();
    for (const fiche of fiches) await tx.objectStore(table).put(fiche);
    await signalerRemplacement(tx, table, fiches);
  });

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

  it('keeps it when a write fails (nothing of the transaction is written)', async () => {
    await teteRetenue();
    await expect(ecrireFichesTellesQuelles(T, [{ nom_client: 'sans id' } as unknown as Fiche])).rejects.toThrow();
    expect((await lireTeteListe(T, false))?.tete.ids).toEqual(['b', 'a']);
  });
});

describe('the kept head follows the writes made while the list is not shown', () => {
  const module1 = moduleParTable(T) as DefinitionModule;
  const TAILLE = 4;
  /** The list's first rows in its initial state, as the screen orders them. */
  const premieresLignes = async (n: number) =>
    fichesTriees(module1, fichesAffichees(await listerFiches(T), false), { triColonne: 'date_evenement', triSens: 'desc' })
      .slice(0, n)
      .map((f) => f.id);
  const contrat = (id: string, date: string, formation = false) => enregistrerFiche(T, { id, nom_client: id, date_evenement: date }, 'patron', formation);

  /** Seven contracts, two on the same day; the head of the first four kept with the table's mark. */
  async function tetePreparee(): Promise<void> {
    for (const [id, date] of [['c1', '01/03/2026'], ['c2', '15/06/2026'], ['c3', '15/06/2026'], ['c4', '20/01/2027'], ['c5', '02/02/2025'], ['c6', '30/11/2026'], ['c7', '05/05/2024']])
      await contrat(id, date);
    const { marque } = await listerAvecMarque(T);
    await retenirTeteListe(T, false, { marque, triColonne: 'date_evenement', triSens: 'desc', ids: await premieresLignes(TAILLE) });
  }

  it.each([
    ['a new contract at the top', () => contrat('n1', '01/01/2028')],
    ['a new contract far below', () => contrat('n2', '01/01/2020')],
    ['a new contract on a day already in the head', () => contrat('n3', '15/06/2026')],
    ['a head contract moved out of it', () => contrat('c4', '01/01/2019')],
    ['a contract moved into the head', () => contrat('c7', '25/12/2026')],
    ['a save replayed', () => enregistrerFiche(T, { id: 'c1', op_uuid: 'deja', nom_client: 'c1' }, 'patron').then(() => enregistrerFiche(T, { id: 'c1', op_uuid: 'deja', nom_client: 'c1' }, 'patron'))],
    ['a training contract', () => contrat('f1', '01/01/2030', true)],
    ['a deletion in the head', () => supprimerFiches(T, ['c6'], 'patron')],
    ['records written as received', async () => {
      const [c2] = (await listerFiches(T)).filter((f) => f.id === 'c2');
      await ecrireFichesTellesQuelles(T, [
        { ...c2, date_evenement: '01/01/2010', modifie_le: '2027-01-01T00:00:00.000Z', op_uuid: 'r1' },
        { id: 'r2', op_uuid: 'r2', version_enregistrement: 1, cree_le: '2026-12-01T00:00:00.000Z', modifie_le: '2026-12-01T00:00:00.000Z', nom_client: 'R2', date_evenement: '31/12/2026' } as unknown as Fiche,
      ]);
    }],
    ['a tombstone applied to a head contract', () => appliquerTombstones([{ table: T, id: 'c4', deleted_at: '2026-12-01T00:00:00.000Z', deleted_by: 'x' }], 'patron')],
    ['the examples loaded', () => chargerExemples('patron')],
  ])('after %s, it is still the first rows of the list', async (_nom, ecrire) => {
    await tetePreparee();
    await ecrire();
    const lue = await lireTeteListe(T, false);
    expect(lue).not.toBeNull();
    const ids = lue?.tete.ids ?? [];
    expect(ids.length).toBeGreaterThanOrEqual(TAILLE - 1);
    expect(ids.length).toBeLessThanOrEqual(TAILLE);
    expect(ids).toEqual(await premieresLignes(ids.length));
  });

  it("a table replaced whole (a restore) keeps each mode's head of the records it leaves", async () => {
    await tetePreparee();
    const sauvees = await listerFiches(T);
    const formation = { ...sauvees[0], id: 'f9', est_formation: true };
    await remplacerTable(T, [...sauvees.filter((f) => f.id !== 'c4'), formation]);
    expect((await lireTeteListe(T, false))?.tete.ids).toEqual(await premieresLignes(30));
    expect((await lireTeteListe(T, true))?.tete.ids).toEqual(['f9']);
  });

  it('leaves behind a head kept for another sort', async () => {
    await tetePreparee();
    const { marque } = await listerAvecMarque(T);
    await retenirTeteListe(T, false, { marque, triColonne: 'nom_client', triSens: 'asc', ids: ['c1'] });
    await contrat('n1', '01/01/2028');
    expect(await lireTeteListe(T, false)).toBeNull();
  });
});

describe('a list gets its first rows without being shown', () => {
  const module1 = moduleParTable(T) as DefinitionModule;
  const liste = async (formation: boolean) =>
    fichesTriees(module1, fichesAffichees(await listerFiches(T), formation), { triColonne: 'date_evenement', triSens: 'desc' }).map((f) => f.id);
  /** The kept head is the list's first rows; the whole list when it says so. */
  async function verifierTete(formation: boolean, entiere: boolean): Promise<void> {
    const lue = await lireTeteListe(T, formation);
    const ids = lue?.tete.ids ?? [];
    expect(lue?.tete.entiere).toBe(entiere);
    expect(ids).toEqual((await liste(formation)).slice(0, entiere ? undefined : 30));
  }
  const contrats = (debut: number, n: number, formation = false) =>
    Promise.all(
      Array.from({ length: n }, (_, i) =>
        enregistrerFiche(T, { id: `k${debut + i}`, nom_client: `K${debut + i}`, date_evenement: `${String(1 + ((debut + i) % 28)).padStart(2, '0')}/0${1 + (i % 9)}/2026` }, 'patron', formation),
      ),
    );

  it('a table filled from empty keeps them from its first record on, through examples, saves, deletions and more than a page', async () => {
    await chargerExemples('patron');
    await verifierTete(false, true);
    await contrats(0, 12);
    await contrats(100, 3, true);
    await verifierTete(false, true);
    await verifierTete(true, true);
    await contrats(12, 25);
    await verifierTete(false, false);
    await effacerExemples('patron');
    await supprimerFiches(T, ['k3', 'k20'], 'patron');
    const lue = await lireTeteListe(T, false);
    expect(lue?.tete.ids).toEqual((await liste(false)).slice(0, lue?.tete.ids.length));
    expect(lue?.tete.ids.length).toBeGreaterThan(20);
  });

  it('a table holding records the store did not write gets none from a save', async () => {
    const db = await obtenirBase();
    await db.put(T, { id: 'hors', nom_client: 'Écrit à côté', date_evenement: '01/01/2030', modifie_le: '2026-01-01T00:00:00.000Z' });
    await enregistrerFiche(T, { id: 'k1', nom_client: 'K1', date_evenement: '01/01/2026' }, 'patron');
    expect(await lireTeteListe(T, false)).toBeNull();
  });

  it("a reading of the whole table gives each mode its head, unless the table was written since", async () => {
    const db = await obtenirBase();
    await contrats(0, 40);
    await contrats(100, 2, true);
    for (const formation of [false, true]) await db.delete('meta', `tete_liste:${T}:${formation ? 'formation' : 'operationnel'}`);
    const { fiches, marque } = await listerAvecMarque(T);
    await contrats(200, 1);
    await completerTetesListe(T, fiches, marque);
    expect(await lireTeteListe(T, false)).toBeNull();
    const relue = await listerAvecMarque(T);
    await completerTetesListe(T, relue.fiches, relue.marque);
    await verifierTete(false, false);
    await verifierTete(true, true);
  });
});
