// The conflict dialog on its own: a failing write keeps the conflict first and the dialog open
// with both choices usable again; a successful one goes on to the next conflict.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  ContexteAffichage, ContexteDonnees, ContexteServices, ContexteSession, type AffichageCoquille, type DonneesCoquille, type SessionCoquille,
} from '../../services/contextes';
import { ServiceConflits, type ConflitEnAttente } from '../../services/conflits';
import type { ServicesCoquille } from '../../services';
import { annonceSync } from './annonceSync';
import { ModaleConflitsSync, type Resolveur } from './ModaleConflitsSync';

afterEach(cleanup);

const conflit = (id: string): ConflitEnAttente => ({
  table: 'prestations_mariages', id, source: 'paquet',
  local: { id, version_enregistrement: 4, nom_client: 'Ici' },
  distant: { id, version_enregistrement: 4, nom_client: 'Là-bas' },
});

function monter(resoudre: Resolveur, conflits: ServiceConflits, telephone = false) {
  const signaler = vi.fn();
  render(
    <ContexteAffichage.Provider value={{ telephone } as AffichageCoquille}>
    <ContexteServices.Provider value={{ conflits } as unknown as ServicesCoquille}>
      <ContexteSession.Provider value={{ utilisateur: 'patron' } as SessionCoquille}>
        <ContexteDonnees.Provider value={{ signalerDonneesModifiees: signaler } as unknown as DonneesCoquille}>
          <ModaleConflitsSync resoudre={resoudre} />
        </ContexteDonnees.Provider>
      </ContexteSession.Provider>
    </ContexteServices.Provider>
    </ContexteAffichage.Provider>,
  );
  return signaler;
}

describe('ModaleConflitsSync', () => {
  it('keeps the conflict after a failed write, then moves on after a good one', async () => {
    const conflits = new ServiceConflits();
    conflits.ajouter(conflit('premier-conflit-1'), conflit('second-conflit-2'));
    const resoudre = vi.fn<Resolveur>()
      .mockRejectedValueOnce(new Error('disque plein'))
      .mockResolvedValueOnce({ message: 'Conflit résolu sur premier-co (version locale conservée).' });
    const signaler = monter(resoudre, conflits);

    expect(screen.getByRole('heading').textContent).toBe('Conflit de synchronisation (2 restants)');
    fireEvent.click(screen.getByRole('button', { name: 'Garder ma version locale' }));
    await screen.findByRole('alert');
    expect(screen.getByRole('alert').textContent).toBe('Résolution impossible : disque plein');
    expect(conflits.get()).toHaveLength(2);
    expect((screen.getByRole('button', { name: 'Garder ma version locale' }) as HTMLButtonElement).disabled).toBe(false);

    fireEvent.click(screen.getByRole('button', { name: 'Garder ma version locale' }));
    await waitFor(() => expect(screen.getByRole('heading').textContent).toBe('Conflit de synchronisation (1 restant)'));
    expect(resoudre.mock.calls.map((c) => [c[0].id, c[1], c[2]])).toEqual([
      ['premier-conflit-1', 'local', 'patron'], ['premier-conflit-1', 'local', 'patron'],
    ]);
    expect(annonceSync.get()).toEqual({ texte: 'Conflit résolu sur premier-co (version locale conservée).', erreur: false });
    expect(signaler).toHaveBeenCalledTimes(1);
    expect(screen.getByText('second-confl')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Reporter' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(conflits.get()).toEqual([]);
  });

  it('a record that moved meanwhile: the conflict is shown again over it, with the reason', async () => {
    const conflits = new ServiceConflits();
    conflits.ajouter(conflit('bouge-000001'));
    const aRevoir = { ...conflit('bouge-000001'), local: { id: 'bouge-000001', version_enregistrement: 6, nom_client: 'Ici, changé' } };
    const resoudre = vi.fn<Resolveur>().mockResolvedValueOnce({ message: 'La fiche a changé.', aRevoir: aRevoir as never });
    monter(resoudre, conflits);
    fireEvent.click(screen.getByRole('button', { name: 'Prendre la version distante' }));
    await screen.findByRole('alert');
    expect(screen.getByRole('alert').textContent).toBe('La fiche a changé.');
    expect(conflits.get()).toEqual([aRevoir]);
    expect(screen.getByText('Ici, changé')).toBeTruthy();
    expect(screen.getByRole('columnheader', { name: 'Ma version locale (v6)' })).toBeTruthy();
  });

  it('on a phone the agreeing rows fold behind one line, the disputed one first and highlighted', async () => {
    const conflits = new ServiceConflits();
    conflits.ajouter({
      table: 'prestations_mariages', id: 'pli-00000001', source: 'wifi',
      local: { id: 'pli-00000001', version_enregistrement: 5, nom_client: 'Ngoma', lieu_ceremonie: 'Salle Kintélé', montant_verse: 150000 },
      distant: { id: 'pli-00000001', version_enregistrement: 5, nom_client: 'Ngoma', lieu_ceremonie: 'Paroisse', montant_verse: 150000 },
    });
    monter(vi.fn<Resolveur>(), conflits, true);
    const lignes = () => screen.getAllByRole('row').slice(1).map((r) => r.textContent);
    expect(lignes()).toEqual(['Lieu / Paroisse / SalleSalle KintéléParoisse', 'Voir les 2 champ(s) identique(s)']);
    fireEvent.click(screen.getByRole('button', { name: 'Voir les 2 champ(s) identique(s)' }));
    await waitFor(() => expect(lignes()).toHaveLength(4));
    expect(screen.getByRole('button', { name: 'Masquer les champs identiques' }).getAttribute('aria-expanded')).toBe('true');
  });
});
