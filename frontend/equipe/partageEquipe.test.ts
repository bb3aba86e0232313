import { describe, expect, it, vi } from 'vitest';
import { hoteReel } from '../hote';
import { HorlogeControlee } from '../commun/horloge';
import { creerInvitation } from './equipe';
import { ServicePartage } from './partage';

const nouveau = (): ServicePartage => new ServicePartage({ hote: hoteReel, horloge: new HorlogeControlee() });

describe('sharing after a team change', () => {
  it('pushes only while sharing is on, and forgets a failure', async () => {
    const p = nouveau();
    const synchroniser = vi.fn(async () => undefined);
    p.definirSynchronisation(synchroniser);
    await p.apresChangementEquipe({ tirer: true });
    expect(synchroniser).not.toHaveBeenCalled();
    p.definirServeur({ ...p.get().serveur, actif: true, url_base: 'http://10.0.0.2:47820' });
    await p.apresChangementEquipe({ tirer: true });
    expect(synchroniser).toHaveBeenCalledWith({ tirer: true });
    synchroniser.mockRejectedValueOnce(new Error('hôte absent'));
    await expect(p.apresChangementEquipe({ tirer: false })).resolves.toBeUndefined();
  });

  it('rebuilds the displayed invitation on the server address', () => {
    const p = nouveau();
    const inv = creerInvitation({ collaborateurId: 'c', identifiant: 'awa', nomComplet: 'Awa', telephoneWhatsapp: '', base: 'lumivane://app' }, '123456', 0);
    p.remplacerInvitations([inv]);
    p.afficherInvitation(inv);
    p.reconstruireInvitationAffichee('http://10.0.0.2:47820/');
    expect(p.get().invitationAffichee?.lien_local).toBe('http://10.0.0.2:47820/rejoindre-equipe?invite=123456');
    expect(p.get().invitations[0].lien_local).toBe('lumivane://app/rejoindre-equipe?invite=123456');
  });
});
