// A conflict settled while another screen was open: its message used to be lost, since the team
// screen only listened for messages arriving while it was open.
import { cleanup, render, screen } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import { ServiceAnnonceSync, useAnnoncesSync, type AnnonceSync } from './annonceSync';

afterEach(cleanup);

function Ecran({ service }: { service: ServiceAnnonceSync }) {
  const [a, setA] = useState<AnnonceSync | null>(null);
  useAnnoncesSync(setA, service);
  return <p data-testid="ligne">{a?.texte ?? ''}</p>;
}

describe('the team screen\'s message line', () => {
  it('shows the message of a conflict settled while it was closed, once, then each new one', () => {
    const service = new ServiceAnnonceSync();
    service.annoncer('Conflit résolu sur commune-en (version distante appliquée).');
    render(<Ecran service={service} />);
    expect(screen.getByTestId('ligne').textContent).toBe('Conflit résolu sur commune-en (version distante appliquée).');
    act(() => service.annoncer('Conflit résolu sur autre-fich (version locale conservée).'));
    expect(screen.getByTestId('ligne').textContent).toBe('Conflit résolu sur autre-fich (version locale conservée).');
    cleanup();
    // Shown already: opening the screen again does not repeat it.
    render(<Ecran service={service} />);
    expect(screen.getByTestId('ligne').textContent).toBe('');
  });
});
