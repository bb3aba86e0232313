// The shell with a stand-in module screen: the leave-form guard and the routing of back requests
// to the module screen's own dialogs.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { useEffect, useState } from 'preact/hooks';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { enregistrerCompte } from '../stockage/tables';
import { ouvrirBase } from '../stockage/base';
import { useNavigation } from '../services/contextes';
import { enregistrerEcran } from './ecrans';
import './ecransEnregistres';
import { Application } from './Application';
import { creerServices } from './creerServices';

// A module screen reduced to what the shell sees of it: a form that becomes dirty, and a back
// handler that asks before dropping unsaved input.
function ModuleEssai() {
  const { intercepterRetour, moduleCourant, signalerFormulaireModifie } = useNavigation();
  const [modifie, setModifie] = useState(false);
  const [question, setQuestion] = useState(false);
  useEffect(() => intercepterRetour('module', () => {
    if (!modifie) return false;
    setQuestion(true);
    return true;
  }), [modifie]);
  return (
    <div>
      <p>Module {moduleCourant}</p>
      <button type="button" onClick={() => { setModifie(true); signalerFormulaireModifie(true); }}>Saisir</button>
      {question && <p>Question du module</p>}
    </div>
  );
}

beforeAll(async () => {
  enregistrerEcran('module', ModuleEssai);
  await ouvrirBase();
  await enregistrerCompte({
    id: 'a1', identifiant: 'patron', nom_affiche: 'patron', nom_complet: 'Le Patron', role: 'proprietaire',
    sel_hex: '00'.repeat(16), pin_hash_hex: '00'.repeat(32), actif: true, cree_le: '2026-01-01T00:00:00.000Z',
  });
});

afterEach(cleanup);

async function demarrerSurModule(largeur: number): Promise<void> {
  (window as unknown as { happyDOM: { setViewport(v: { width: number; height: number }): void } }).happyDOM.setViewport({ width: largeur, height: 900 });
  sessionStorage.setItem('zerpal-session-uid', 'a1');
  render(<Application />);
  await screen.findByTestId('accueil');
  fireEvent.click(screen.getByTestId('nav-module1'));
  await screen.findByText('Module module1');
  fireEvent.click(screen.getByText('Saisir'));
}

describe('leave-form guard', () => {
  it('holds a navigation until the user chooses', async () => {
    await demarrerSurModule(1280);
    fireEvent.click(screen.getByTestId('bouton-parametres'));
    await screen.findByTestId('modal-protection-nav');
    expect(screen.getByText('Modifications non enregistrées')).toBeTruthy();

    fireEvent.click(screen.getByText('Continuer la saisie'));
    await waitFor(() => expect(screen.queryByTestId('modal-protection-nav')).toBeNull());
    expect(screen.getByText('Module module1')).toBeTruthy();

    fireEvent.click(screen.getByTestId('bouton-parametres'));
    fireEvent.click(await screen.findByText('Quitter sans enregistrer'));
    await screen.findByTestId('ecran-parametres');
    // The dirty flag went with the form: going home needs no confirmation.
    fireEvent.click(screen.getByTestId('nav-accueil'));
    await screen.findByTestId('accueil');
  });

  it('a back request with unsaved input goes to the module screen, not to the shell dialog', async () => {
    await demarrerSurModule(800);
    fireEvent.click(screen.getByTestId('btn-retour-header'));
    await screen.findByText('Question du module');
    expect(screen.queryByTestId('modal-protection-nav')).toBeNull();
    expect(screen.getByText('Module module1')).toBeTruthy();
  });
});

describe('screens loading beside the first screen', () => {
  function enAttente(): { promesse: Promise<unknown>; finir: () => void } {
    let finir = (): void => undefined;
    const promesse = new Promise<void>((ok) => { finir = ok; });
    return { promesse, finir };
  }

  it('the PIN screen shows without waiting for them', async () => {
    sessionStorage.removeItem('zerpal-session-uid');
    const ecrans = enAttente();
    render(<Application ecransCharges={ecrans.promesse} />);
    await screen.findByTestId('ecran-pin');
    ecrans.finir();
  });

  it('the home screen waits for them, so its menus are whole from the first frame', async () => {
    sessionStorage.setItem('zerpal-session-uid', 'a1');
    const ecrans = enAttente();
    const services = creerServices();
    render(<Application services={services} ecransCharges={ecrans.promesse} />);
    // The start sequence is over (the session is open) while the screens are still loading.
    await waitFor(() => expect(services.session.get().phase).toBe('ouvert'));
    expect(screen.getByText(/Chargement de/)).toBeTruthy();
    expect(screen.queryByTestId('accueil')).toBeNull();
    ecrans.finir();
    await screen.findByTestId('accueil');
    expect(screen.getByTestId('bouton-parametres')).toBeTruthy();
  });
});
