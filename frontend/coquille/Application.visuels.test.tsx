// The settings screen in the shell: importing a visual reads the file, then saves. The save once
// spread the settings the card held when the file was chosen: a check box ticked (and saved) while
// the file was being read was switched back off by the import.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { ouvrirBase } from '../stockage/base';
import { enregistrerCompte, lireStructureStockee } from '../stockage/tables';
import './ecransEnregistres';
import { Application } from './Application';

const lecture = vi.hoisted(() => ({ finir: (_donnees: string): void => undefined }));
vi.mock('../ecrans/parametres/visuels', async (original) => ({
  ...(await original<typeof import('../ecrans/parametres/visuels')>()),
  // A slow file: the read ends when the test says so.
  lireCommeDataUrl: () => new Promise<string>((resolve) => { lecture.finir = resolve; }),
}));

beforeAll(async () => {
  await ouvrirBase();
  await enregistrerCompte({
    id: 'p1', identifiant: 'patron', nom_affiche: 'patron', nom_complet: 'Le Patron', role: 'proprietaire',
    sel_hex: '00'.repeat(16), pin_hash_hex: '00'.repeat(32), actif: true, cree_le: '2026-01-01T00:00:00.000Z',
  });
});
afterEach(cleanup);

describe('importing a visual', () => {
  it('keeps a change saved while the file was being read', async () => {
    (window as unknown as { happyDOM: { setViewport(v: { width: number; height: number }): void } }).happyDOM.setViewport({ width: 1280, height: 900 });
    sessionStorage.setItem('zerpal-session-uid', 'p1');
    render(<Application />);
    fireEvent.click(await screen.findByTestId('bouton-parametres'));
    await screen.findByTestId('ecran-parametres');

    const champ = screen.getByTestId('importer-logoDataUrl') as HTMLInputElement;
    Object.defineProperty(champ, 'files', { value: [new File(['x'], 'logo.png', { type: 'image/png' })], configurable: true });
    fireEvent.change(champ);

    fireEvent.click(screen.getByLabelText('Apposer ma signature'));
    await waitFor(() => expect(screen.getByTestId('message-parametres').textContent).toContain('Identité et préférences documentaires enregistrées.'));

    lecture.finir('data:image/png;base64,iVBORw0KGgo=');
    await waitFor(() => expect(screen.getByTestId('message-parametres').textContent).toContain('Visuel importé et activé pour vos documents A4.'));
    expect((screen.getByLabelText('Apposer ma signature') as HTMLInputElement).checked).toBe(true);
    expect((screen.getByLabelText('Afficher mon logo sur les PDF') as HTMLInputElement).checked).toBe(true);
    expect(await lireStructureStockee()).toMatchObject({ apposerSignature: true, afficherLogo: true, logoDataUrl: 'data:image/png;base64,iVBORw0KGgo=' });
  });
});
