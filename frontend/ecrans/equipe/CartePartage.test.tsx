// The sharing card: stopped, running without devices, running with a device row that revokes it.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { hoteReel, type SessionWifi } from '../../hote';
import { ServicePartage } from '../../equipe/partage';
import { ContexteServices } from '../../services/contextes';
import type { ServicesCoquille } from '../../services';
import { HorlogeControlee } from '../../commun/horloge';
import { CartePartage } from './CartePartage';

afterEach(cleanup);

const session: SessionWifi = {
  token: 'jeton', compte_id: 'c', identifiant: 'awa', nom_complet: 'Awa Diallo', role: 'lecteur', device_label: 'Galaxy A15',
  cree_le_ms: 0, derniere_activite_ms: new Date(2026, 11, 13, 9, 5, 7).getTime(), expire_le_ms: 0, revoquee: false,
};

describe('CartePartage', () => {
  it('shows the state of the server and offers to revoke each connected device', () => {
    const partage = new ServicePartage({ hote: hoteReel, horloge: new HorlogeControlee() });
    const surBasculer = vi.fn();
    const surRevoquer = vi.fn();
    render(
      <ContexteServices.Provider value={{ partage } as unknown as ServicesCoquille}>
        <CartePartage occupe={false} surBasculer={surBasculer} surRevoquer={surRevoquer} />
      </ContexteServices.Provider>,
    );
    expect(screen.getByTestId('badge-partage').textContent).toBe('Serveur Wi-Fi arrêté');
    fireEvent.click(screen.getByRole('button', { name: 'Activer le partage Wi-Fi local' }));
    expect(surBasculer).toHaveBeenCalledOnce();
    expect(screen.queryByText(/Appareils secondaires connectés/)).toBeNull();

    act(() => partage.definirServeur({ actif: true, ip: '192.168.1.20', port: 47820, url_base: 'http://192.168.1.20:47820', sessions: [], revision: 3 }));
    expect(screen.getByTestId('badge-partage').textContent).toBe('Actif · http://192.168.1.20:47820');
    expect(screen.getByRole('button', { name: 'Arrêter le partage Wi-Fi' }).className).toContain('zerpal-bouton-danger');
    expect(screen.getByText('Appareils secondaires connectés (0)')).toBeTruthy();
    expect(screen.getByTestId('aucun-appareil').textContent).toContain('Aucun collaborateur connecté pour le moment.');

    act(() => partage.definirServeur({ ...partage.get().serveur, sessions: [session] }));
    const cellules = [...screen.getByTestId('table-appareils').querySelectorAll('tbody td')].map((td) => td.textContent);
    expect(cellules).toEqual(['Awa Diallo (awa)', 'Lecteur', 'Galaxy A15', '09:05:07', 'Révoquer cet appareil']);
    fireEvent.click(screen.getByRole('button', { name: 'Révoquer cet appareil' }));
    expect(surRevoquer).toHaveBeenCalledWith(session);
  });
});
