import { cleanup, render, screen, within } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DialogueProtection } from '../../ui/Dialogues';
import { DialogueSaisie } from './DialoguesModule';

afterEach(cleanup);

const boutons = () => within(screen.getByRole('alertdialog')).getAllByRole('button').map((b) => b.textContent);

describe('leave-form dialogs', () => {
  // The buttons were drawn with the destructive choice first; the order the user reads is
  // "keep working" first, then leaving.
  it.each<[string, () => unknown, string[]]>([
    [
      'the form guard',
      () => render(<DialogueSaisie surContinuer={vi.fn()} surAbandonner={vi.fn()} surEnregistrer={vi.fn()} />),
      ['Continuer la saisie', 'Abandonner', 'Enregistrer'],
    ],
    [
      "the shell's navigation guard",
      () => render(<DialogueProtection surContinuer={vi.fn()} surQuitter={vi.fn()} />),
      ['Continuer la saisie', 'Quitter sans enregistrer'],
    ],
  ])('%s lists its buttons in order, focus on "Continuer la saisie"', (_nom, dessiner, attendus) => {
    dessiner();
    expect(boutons()).toEqual(attendus);
    expect(document.activeElement?.textContent).toBe('Continuer la saisie');
  });
});
