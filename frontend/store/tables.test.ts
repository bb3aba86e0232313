import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as journal from '../security/journal';
import { baseVide } from './aideTests';
import { ecrireEntree, ecrireInvitations, lireInvitations, supprimerEntree, type TableLibre } from './tables';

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
