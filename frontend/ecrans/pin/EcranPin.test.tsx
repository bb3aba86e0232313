import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import type { CompteLocal } from '../../services/session';
import { EcranPin } from './EcranPin';

const proprietaire = {
  id: 'a', identifiant: 'patron', nom_complet: 'Le Patron', role: 'proprietaire', sel_hex: '00', pin_hash_hex: '00', actif: true,
} as CompteLocal;

afterEach(cleanup);

describe('PIN screen', () => {
  it('gives the focus to the PIN field when it appears', () => {
    render(<EcranPin comptes={[proprietaire]} motif="" surDeverrouille={() => undefined} />);
    expect(document.activeElement).toBe(screen.getByLabelText('Code PIN (6 chiffres) *'));
  });

  it.each([
    ['12 34 56', '123456', '6'],
    ['1234567', '123456', '6'],
    ['a1-2.3', '123', '3'],
    ['  ', '', '0'],
  ])('keeps the digits of "%s" first, then the first six', (saisie, garde, n) => {
    render(<EcranPin comptes={[proprietaire]} motif="" surDeverrouille={() => undefined} />);
    const champ = screen.getByLabelText('Code PIN (6 chiffres) *') as HTMLInputElement;
    expect(champ.maxLength).toBeLessThan(0); // a length limit on the element would cut a paste before the filter
    fireEvent.input(champ, { target: { value: saisie } });
    expect(champ.value).toBe(garde);
    expect(screen.getByText(n === '6' ? 'PIN complet — prêt à déverrouiller' : n === '0' ? 'Saisissez vos 6 chiffres' : `${n} / 6 chiffres saisis`)).toBeTruthy();
  });
});
