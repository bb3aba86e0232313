import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SelecteurOrientation } from './SelecteurOrientation';

afterEach(cleanup);

describe('orientation selector', () => {
  it('full form: group name, highlighted choice, recommendation, keyboard', () => {
    const onChange = vi.fn();
    render(<SelecteurOrientation valeur="portrait" onChange={onChange} type="liste" complet testid="orientation-liste" />);
    const groupe = screen.getByRole('radiogroup', { name: 'Orientation du document A4 (impression et PDF)' });
    expect(groupe.textContent).toBe('Orientation :PortraitPaysage(Recommandé : Paysage)');
    const portrait = screen.getByTestId('orientation-liste-portrait');
    expect(portrait.getAttribute('aria-checked')).toBe('true');
    expect(portrait.className).toContain('zerpal-choisi');
    fireEvent.click(portrait);
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.keyDown(portrait, { key: 'ArrowRight' });
    fireEvent.click(screen.getByTestId('orientation-liste-landscape'));
    expect(onChange.mock.calls).toEqual([['landscape'], ['landscape']]);
  });
});
