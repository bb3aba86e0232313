import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Compte } from '../securite/credentials';
import { baseVide } from '../stockage/aideTests';
import * as journal from '../stockage/journal';
import { IdentifiantDejaPris, lireInvitations, listerComptes } from '../stockage/tables';
import { creerCollaborateurEtInvitation } from './ecrituresEquipe';
import type { Invitation } from './invitation';

beforeEach(baseVide);
afterEach(() => vi.restoreAllMocks());

const compte = (id: string, identifiant: string): Compte => ({
  id, identifiant, nom_affiche: identifiant, nom_complet: identifiant, role: 'operateur', sel_hex: '00', pin_hash_hex: '11',
  actif: true, cree_le: '2026-12-01T09:50:00.000Z',
});
const invitation = (code: string, identifiant: string): Invitation => ({
  code, collaborateur_id: identifiant, identifiant, nom_complet: identifiant, telephone_whatsapp: '', lien_local: '',
  cree_le: '2026-12-01T09:50:00.000Z', expire_le: '2026-12-01T10:05:00.000Z', expire_le_ms: Date.parse('2026-12-01T10:05:00.000Z'), statut: 'active',
});
const ajout = (identifiant: string) => ({ utilisateur: 'proprietaire', action: 'AJOUT_COLLABORATEUR', cible: identifiant, details: 'operateur' });

describe('a new collaborator', () => {
  it('is written with its invitation and its journal entry, or not at all', async () => {
    await creerCollaborateurEtInvitation(compte('1', 'awa'), invitation('000001', 'awa'), ajout('awa'));
    vi.spyOn(journal, 'ajouterJournal').mockRejectedValueOnce(new Error('disque plein'));
    await expect(creerCollaborateurEtInvitation(compte('2', 'ben'), invitation('000002', 'ben'), ajout('ben'))).rejects.toThrow('disque plein');
    expect((await listerComptes()).map((c) => c.identifiant)).toEqual(['awa']);
    expect((await lireInvitations<Invitation>()).map((i) => i.code)).toEqual(['000001']);
    expect((await journal.lireJournal()).map((e) => [e.action, e.cible])).toEqual([['AJOUT_COLLABORATEUR', 'awa']]);
  });

  it('is refused when its identifier is stored with other capitals, writing nothing', async () => {
    await creerCollaborateurEtInvitation(compte('1', 'Awa'), invitation('000001', 'Awa'), ajout('Awa'));
    await expect(creerCollaborateurEtInvitation(compte('2', 'awa'), invitation('000002', 'awa'), ajout('awa'))).rejects.toBeInstanceOf(IdentifiantDejaPris);
    expect(await listerComptes()).toHaveLength(1);
    expect((await lireInvitations<Invitation>()).map((i) => i.code)).toEqual(['000001']);
  });
});
