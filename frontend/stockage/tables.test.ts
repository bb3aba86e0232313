import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as journal from './journal';
import { baseVide } from './aideTests';
import type { Compte } from '../securite/credentials';
import {
  creerCollaborateurEnBase, ecrireEntree, ecrireInvitations, enregistrerCompteJournalise, IdentifiantDejaPris, listerComptes,
  ecrireStructure, lireInvitations, lireLecturesDemarrage, supprimerEntree, type TableLibre,
} from './tables';

beforeEach(baseVide);

describe('entry-by-entry writers', () => {
  it.each(['journal', 'prestations_mariages'])('refuse the table %s', async (table) => {
    await expect(ecrireEntree(table as TableLibre, { id: 'x', cle: 'x' })).rejects.toThrow(table);
    await expect(supprimerEntree(table as TableLibre, 'x')).rejects.toThrow(table);
    expect(await journal.lireJournal()).toEqual([]);
  });
});

describe('invitations', () => {
  it('are written with their journal entry', async () => {
    const liste = [{ code: 'ABC123', identifiant: 'awa' }];
    await ecrireInvitations(liste, { utilisateur: 'awa', action: 'INVITATION_VALIDEE', cible: 'ABC123', details: '15min_ok' });
    expect(await lireInvitations()).toEqual(liste);
    expect((await journal.lireJournal()).map((e) => [e.action, e.cible])).toEqual([['INVITATION_VALIDEE', 'ABC123']]);
  });

  it('are not written when their journal entry fails', async () => {
    await ecrireInvitations([{ code: 'ANCIEN' }]);
    vi.spyOn(journal, 'ajouterJournal').mockRejectedValueOnce(new Error('disque plein'));
    await expect(
      ecrireInvitations([{ code: 'NOUVEAU' }], { utilisateur: 'awa', action: 'INVITATION_VALIDEE', cible: 'NOUVEAU', details: '15min_ok' }),
    ).rejects.toThrow('disque plein');
    expect(await lireInvitations()).toEqual([{ code: 'ANCIEN' }]);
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
    await ecrireInvitations([{ code: 'ABC123' }]);
    expect(await lireLecturesDemarrage()).toEqual({
      comptes: await listerComptes(), structure: { nomOrganisme: 'Studio Lumière' }, invitations: await lireInvitations(),
    });
  });
});

describe('collaborator accounts', () => {
  const compte = (id: string, identifiant: string): Compte => ({
    id, identifiant, nom_affiche: identifiant, nom_complet: identifiant, role: 'operateur', sel_hex: '00', pin_hash_hex: '11',
    actif: true, cree_le: '2026-12-01T09:50:00.000Z',
  });
  const ajout = (identifiant: string) => ({ utilisateur: 'proprietaire', action: 'AJOUT_COLLABORATEUR', cible: identifiant, details: 'operateur' });

  it('are created with the invitation list and their journal entry, or not at all', async () => {
    await creerCollaborateurEnBase(compte('1', 'awa'), [{ code: '000001' }], ajout('awa'));
    vi.spyOn(journal, 'ajouterJournal').mockRejectedValueOnce(new Error('disque plein'));
    await expect(creerCollaborateurEnBase(compte('2', 'ben'), [{ code: '000002' }, { code: '000001' }], ajout('ben'))).rejects.toThrow('disque plein');
    expect((await listerComptes()).map((c) => c.identifiant)).toEqual(['awa']);
    expect(await lireInvitations()).toEqual([{ code: '000001' }]);
    expect((await journal.lireJournal()).map((e) => [e.action, e.cible])).toEqual([['AJOUT_COLLABORATEUR', 'awa']]);
  });

  it('refuse an identifier already stored with other capitals, writing nothing', async () => {
    await creerCollaborateurEnBase(compte('1', 'Awa'), [], ajout('Awa'));
    await expect(creerCollaborateurEnBase(compte('2', 'awa'), [{ code: '000002' }], ajout('awa'))).rejects.toBeInstanceOf(IdentifiantDejaPris);
    expect(await listerComptes()).toHaveLength(1);
    expect(await lireInvitations()).toEqual([]);
  });

  it('are revoked together with their journal entry', async () => {
    await creerCollaborateurEnBase(compte('1', 'awa'), [], ajout('awa'));
    await enregistrerCompteJournalise({ ...compte('1', 'awa'), actif: false }, { ...ajout('awa'), action: 'REVOCATION_COLLAB' });
    expect((await listerComptes())[0].actif).toBe(false);
    expect((await journal.lireJournal()).map((e) => e.action)).toEqual(['AJOUT_COLLABORATEUR', 'REVOCATION_COLLAB']);
  });
});
