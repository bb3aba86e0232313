// Signing in shows the account's theme and form display preferences; it must not store them. An
// earlier shell wrote them back at every sign-in, so an account that had never chosen a theme got
// the device's theme of that moment frozen as its own choice, and stored out-of-range display
// values were rewritten clamped.
import { cleanup, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { enregistrerCompte } from '../stockage/tables';
import { ouvrirBase } from '../stockage/base';
import './ecransEnregistres';
import { Application } from './Application';

beforeAll(async () => {
  await ouvrirBase();
  await enregistrerCompte({
    id: 'b2', identifiant: 'awa', nom_affiche: 'awa', nom_complet: 'Awa', role: 'gestionnaire',
    sel_hex: '00'.repeat(16), pin_hash_hex: '00'.repeat(32), actif: true, cree_le: '2026-01-01T00:00:00.000Z',
  });
});

beforeEach(() => {
  localStorage.clear();
  document.documentElement.setAttribute('data-theme', 'clair');
  document.documentElement.style.removeProperty('--zerpal-field-height');
  (window as unknown as { happyDOM: { setViewport(v: { width: number; height: number }): void } }).happyDOM.setViewport({ width: 1280, height: 900 });
  sessionStorage.setItem('zerpal-session-uid', 'b2');
});
afterEach(cleanup);

describe('preferences at sign-in', () => {
  it('shows the device theme for an account that never chose, and stores nothing for it', async () => {
    localStorage.setItem('zerpal-theme', 'sombre');
    // The account's own display pair shows when the account's preferences have been read.
    localStorage.setItem('zerpal-form-affichage-b2', JSON.stringify({ hauteurChampPx: 50, espacementLibellePx: 6 }));
    render(<Application />);
    await screen.findByTestId('accueil');
    await waitFor(() => expect(document.documentElement.style.getPropertyValue('--zerpal-field-height')).toBe('50px'));
    expect(document.documentElement.getAttribute('data-theme')).toBe('sombre');
    expect(localStorage.getItem('zerpal-theme-b2')).toBeNull();
  });

  it('shows the clamped display values without rewriting what is stored', async () => {
    const stocke = JSON.stringify({ hauteurChampPx: 80, espacementLibellePx: 1, personnaliseParUtilisateur: true, versionSchema: 2 });
    localStorage.setItem('zerpal-form-affichage', stocke);
    // The account's own theme shows when the account's preferences have been read.
    localStorage.setItem('zerpal-theme-b2', 'sombre');
    render(<Application />);
    await screen.findByTestId('accueil');
    await waitFor(() => expect(document.documentElement.getAttribute('data-theme')).toBe('sombre'));
    expect(document.documentElement.style.getPropertyValue('--zerpal-field-height')).toBe('56px');
    expect([localStorage.getItem('zerpal-form-affichage'), localStorage.getItem('zerpal-form-affichage-b2')]).toEqual([stocke, null]);
  });
});
