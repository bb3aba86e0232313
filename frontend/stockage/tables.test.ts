import { beforeEach, describe, expect, it } from 'vitest';
import * as journal from './journal';
import { baseVide } from './aideTests';
import type { Compte } from '../securite/credentials';
import { CLE_INVITATIONS } from './schema';
import {
  ecrireEntree, ecrireMeta, listerComptes, ecrireStructure, lireInvitations, lireLecturesDemarrage, supprimerEntree, type TableLibre,
} from './tables';

beforeEach(baseVide);

describe('entry-by-entry writers', () => {
  it.each(['journal', 'prestations_mariages'])('refuse the table %s', async (table) => {
    await expect(ecrireEntree(table as TableLibre, { id: 'x', cle: 'x' })).rejects.toThrow(table);
    await expect(supprimerEntree(table as TableLibre, 'x')).rejects.toThrow(table);
    expect(await journal.lireJournal()).toEqual([]);
  });
});

describe("the start's reads", () => {
  it('are empty on a fresh device', async () => {
    expect(await lireLecturesDemarrage()).toEqual({ comptes: [], structure: undefined, invitations: [] });
  });

  it('give the accounts, the stored settings and the invitations as the single readers do', async () => {
    const compte = { id: 'c1', identifiant: 'patron', nom_affiche: 'Patron', nom_complet: 'Patron', role: 'proprietaire', sel_hex: '00', pin_hash_hex: '11', actif: true } as unknown as Compte;
    await ecrireEntree('comptes', compte);
    await ecrireStructure({ nomOrganisme: 'Studio Lumière' });
    await ecrireMeta(CLE_INVITATIONS, [{ code: 'ABC123' }]);
    expect(await lireLecturesDemarrage()).toEqual({
      comptes: await listerComptes(), structure: { nomOrganisme: 'Studio Lumière' }, invitations: await lireInvitations(),
    });
  });
});
