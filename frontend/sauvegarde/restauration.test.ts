import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { formaterMontant } from '../documents/montants';
import { calculerIndicateurs, MODULES } from '../modules/registre';
import { lireJournal } from '../stockage/journal';
import { baseVide } from '../stockage/aideTests';
import { chargerExemples } from '../stockage/exemples';
import { enregistrerFiche, listerFiches } from '../stockage/fiches';
import { restaurerTables } from './restauration';
import { CLE_INVITATIONS, CLE_TOMBSTONES } from '../stockage/schema';
import { brancherSuiviEcritures, type EcritureTable } from '../stockage/suiviEcritures';
import {
  ecrireMeta,
  enregistrerCompte,
  lireInvitations,
  lireListeMeta,
  lireStructureStockee,
  listerComptes,
} from '../stockage/tables';
import { lireTombstones } from '../stockage/tombstonesBase';

beforeEach(baseVide);
afterEach(() => {
  vi.restoreAllMocks();
  brancherSuiviEcritures(null);
});

const T1 = 'prestations_mariages';
const T2 = 'forfaits_albums_photo';

describe('restore tables', () => {
  it('tells what is kept beside each table it writes that the table now holds exactly its records', async () => {
    await enregistrerFiche(T1, { id: 'ancienne' }, 'patron');
    const entendu: [string, EcritureTable][] = [];
    brancherSuiviEcritures(async (_tx, table, _marques, ecriture) => void entendu.push([table, ecriture]));
    const fiches = [{ id: 'r1', op_uuid: 'op-r1', modifie_le: '2026-01-01T00:00:00.000Z' }];
    await restaurerTables({ [T1]: fiches, [T2]: [] }, 'patron');
    expect(entendu).toEqual([
      [T1, { genre: 'remplacement', toutes: fiches }],
      [T2, { genre: 'remplacement', toutes: [] }],
    ]);
  });

  it('replaces listed tables as they are and the settings, leaving the rest alone', async () => {
    await enregistrerFiche(T1, { id: 'ancienne' }, 'patron');
    await enregistrerFiche(T2, { id: 'gardee' }, 'patron');
    const sauvegardee = { id: 's1', op_uuid: 'op-9', version_enregistrement: 7, montant_total: 5, quantite: 2, prix_unitaire: 10 };
    const resultat = await restaurerTables(
      { [T1]: [sauvegardee], caisse_photographe: [], comptes: [{ id: 'pirate' }], structure: { nomOrganisme: 'Studio' } },
      'patron',
    );
    expect(resultat).toEqual({ tables: 2, lignes: 1, structure: { nomOrganisme: 'Studio' } });
    // Computed fields are not recomputed: the record is exactly the saved one.
    expect(await listerFiches(T1)).toEqual([sauvegardee]);
    expect((await listerFiches(T2)).map((f) => f.id)).toEqual(['gardee']);
    expect(await listerComptes()).toEqual([]);
    expect(await lireStructureStockee()).toEqual({ nomOrganisme: 'Studio' });
    expect((await lireJournal()).at(-1)).toMatchObject({
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: 'tables=2;lignes=1',
    });
  });

  // The failure: a backup record the table cannot hold must not leave the table emptied.
  it('keeps a table whole when one of its backup records is refused', async () => {
    await enregistrerFiche(T1, { id: 'a' }, 'patron');
    await enregistrerFiche(T2, { id: 'b' }, 'patron');
    const contenu = { [T1]: [{ id: 'n1' }], [T2]: [{ id: 'n2' }, { sans: 'identifiant' }] };
    await expect(restaurerTables(contenu, 'patron')).rejects.toMatchObject({ name: 'DataError' });
    expect((await listerFiches(T1)).map((f) => f.id)).toEqual(['n1']);
    expect((await listerFiches(T2)).map((f) => f.id)).toEqual(['b']);
    expect((await lireJournal()).map((e) => e.action)).not.toContain('RESTAURATION_SAUVEGARDE');
  });

  // The failure: the write of one record fails half-way through the second table, after the
  // first table was restored and the second one emptied within its transaction.
  it.each([
    ['a record the table cannot key', { sans: 'identifiant' }, 'DataError'],
    ['a record that cannot be stored', { id: 'n3', rappel: () => 1 }, 'DataCloneError'],
  ])('keeps the second table whole when %s fails its write', async (_nom, refusee, erreur) => {
    await enregistrerFiche(T1, { id: 'a' }, 'patron');
    await enregistrerFiche(T2, { id: 'b' }, 'patron');
    await enregistrerFiche(T2, { id: 'c' }, 'patron');
    const avant = await listerFiches(T2);
    const contenu = { [T1]: [{ id: 'n1' }], [T2]: [{ id: 'n2' }, refusee, { id: 'n4' }] };
    await expect(restaurerTables(contenu, 'patron')).rejects.toMatchObject({ name: erreur });
    expect((await listerFiches(T1)).map((f) => f.id)).toEqual(['n1']);
    expect(await listerFiches(T2)).toEqual(avant);
  });

  // A restore of a recent backup writes only what differs; the table must still end up exactly
  // as the backup holds it, and a refused record still leaves it as it was.
  it('brings a mostly unchanged table to the backup, and keeps it whole when a record is refused', async () => {
    for (const id of ['a', 'b', 'c', 'd', 'e']) await enregistrerFiche(T1, { id, nom_client: id }, 'patron');
    const avant = await listerFiches(T1);
    const refusee = [...avant, { id: 'n', rappel: () => 1 }];
    await expect(restaurerTables({ [T1]: refusee }, 'patron')).rejects.toMatchObject({ name: 'DataCloneError' });
    expect(await listerFiches(T1)).toEqual(avant);
    const sauvegarde = [avant[0], { ...avant[1], nom_client: 'changé' }, avant[2], avant[3], { id: 'z', nom_client: 'z' }];
    expect(await restaurerTables({ [T1]: sauvegarde }, 'patron')).toEqual({ tables: 1, lignes: 5 });
    const apres = await listerFiches(T1);
    expect(apres.map((x) => x.id).sort()).toEqual(['a', 'b', 'c', 'd', 'z']);
    for (const fiche of sauvegarde) expect(apres.find((x) => x.id === fiche.id)).toEqual(fiche);
  });

  it('restores nothing from content that is not an object', async () => {
    expect(await restaurerTables(null, 'patron')).toEqual({ tables: 0, lignes: 0 });
  });
});

describe('other tables', () => {
  it('reads missing or unreadable meta lists as empty', async () => {
    expect(await lireInvitations()).toEqual([]);
    await ecrireMeta('invitations_equipe', { pas: 'une liste' });
    expect(await lireInvitations()).toEqual([]);
    await ecrireMeta(CLE_INVITATIONS, [{ code: '000042' }]);
    expect(await lireInvitations()).toEqual([{ code: '000042' }]);
    await ecrireMeta(CLE_TOMBSTONES, [3, null, { table: T1, id: 'x', deleted_at: '', deleted_by: '' }]);
    expect(await lireTombstones()).toEqual([{ table: T1, id: 'x', deleted_at: '', deleted_by: '' }]);
    expect(await lireListeMeta('absente')).toEqual([]);
  });

  it('stores accounts', async () => {
    const compte = {
      id: 'c1',
      identifiant: 'Patron',
      nom_affiche: 'Patron',
      nom_complet: 'Jean Patron',
      role: 'proprietaire',
      sel_hex: '0'.repeat(32),
      pin_hash_hex: '1'.repeat(64),
      actif: true,
      cree_le: '2026-12-01T02:05:12.344Z',
    };
    await enregistrerCompte(compte);
    expect(await listerComptes()).toEqual([compte]);
  });
});

describe('indicators over the stored examples', () => {
  it('read the documented values', async () => {
    await chargerExemples('patron');
    const lus: string[] = [];
    for (const m of MODULES) {
      for (const i of calculerIndicateurs(m, await listerFiches(m.table))) {
        lus.push(`${i.libelle}: ${i.estMontant ? formaterMontant(i.valeur) : i.valeur}`);
      }
    }
    expect(lus).toEqual([
      'Total total contrat: 650 000 FCFA',
      'Reste à recouvrer: 150 000 FCFA',
      'Contrats & Events (Réservé — Acompte reçu): 1',
      'Total contrats & events: 3',
      'Total total pack: 505 000 FCFA',
      'Forfaits & Albums (Formule phare): 2',
      'Total forfaits & albums: 3',
      'Total valeur parc: 2 920 000 FCFA',
      'Matériel & Lumière (Opérationnel — Sac prêt): 2',
      'Total matériel & lumière: 3',
      'Clients & Assistant (Client confirmé): 1',
      'Total clients & assistant: 3',
      'Total montant: 368 000 FCFA',
      'Caisse Photo (Encaissée): 1',
      'Total caisse photo: 3',
    ]);
  });
});
