// The firewall notice on the team screen: asked once sharing runs, with the server's port, and
// shown only when the host's reading blocks the team; nothing without a desktop host.
import { act, cleanup, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { hoteReel } from '../../hote';
import { desinstallerHote, installerHoteMemoire } from '../../hote/hoteMemoire';
import { ServicePartage } from '../../equipe/partage';
import { ContexteServices } from '../../services/contextes';
import type { ServicesCoquille } from '../../services';
import { HorlogeControlee } from '../../commun/horloge';
import { AvisPareFeu } from './AvisPareFeu';

afterEach(() => {
  cleanup();
  desinstallerHote();
});

const lecture = {
  lu: true, profils: ['public'], actif: true, toutBloque: false, regleAutorise: false, regleAutreProfil: true, regleBloque: false, erreur: '',
};

function monter() {
  const partage = new ServicePartage({ hote: hoteReel, horloge: new HorlogeControlee() });
  render(
    <ContexteServices.Provider value={{ partage } as unknown as ServicesCoquille}>
      <AvisPareFeu />
    </ContexteServices.Provider>,
  );
  return partage;
}
const actif = { actif: true, ip: '192.168.1.20', port: 47821, url_base: 'http://192.168.1.20:47821', sessions: [], revision: 1 };

describe('AvisPareFeu', () => {
  it('asks the host once sharing runs and shows what blocks the team', async () => {
    const hote = installerHoteMemoire({ etat_pare_feu: () => JSON.stringify(lecture) });
    const partage = monter();
    expect(hote.appelsDe('etat_pare_feu')).toEqual([]);
    act(() => partage.definirServeur(actif));
    await waitFor(() => expect(screen.getByTestId('avis-pare-feu').textContent).toContain("n'est pas classé « Privé »"));
    expect(hote.appelsDe('etat_pare_feu')).toEqual([{ port: 47821 }]);
    expect(screen.getByRole('alert').textContent).toContain('un pare-feu d\'antivirus');

    act(() => partage.definirServeur({ ...actif, actif: false }));
    expect(screen.queryByTestId('avis-pare-feu')).toBeNull();
  });

  it('says nothing when the firewall lets the team in, when the host fails, or without a host', async () => {
    for (const reponse of [JSON.stringify({ ...lecture, regleAutorise: true, regleAutreProfil: false }), 'illisible']) {
      const hote = installerHoteMemoire({ etat_pare_feu: () => reponse });
      const partage = monter();
      act(() => partage.definirServeur(actif));
      await waitFor(() => expect(hote.appelsDe('etat_pare_feu')).toHaveLength(1));
      await act(async () => {});
      expect(screen.queryByTestId('avis-pare-feu')).toBeNull();
      cleanup();
      desinstallerHote();
    }
    const partage = monter();
    act(() => partage.definirServeur(actif));
    expect(screen.queryByTestId('avis-pare-feu')).toBeNull();
  });
});
