// The list's search box, like the form's boxes: text put in without an `input` event (WebKit's
// automated clear fires only `change`) used to be undone by the next redraw (a pull's data-changed
// notice), so the old search came back in front of what was typed next.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { afterEach, describe, expect, it } from 'vitest';
import { MODULES } from '../../modules/registre';
import { BarreListe } from './BarreListe';

afterEach(cleanup);

let redessiner = () => undefined as void;
let recherche = '';

function Liste() {
  const [texte, setTexte] = useState('Ngoma');
  const [, setTour] = useState(0);
  redessiner = () => setTour((t) => t + 1);
  recherche = texte;
  return (
    <BarreListe
      module={MODULES[3]} statut={undefined} recherche={texte} filtre="" peutEcrire={false}
      surRecherche={setTexte} surFiltre={() => undefined} surAjouter={() => undefined}
    />
  );
}

describe('the search box', () => {
  it('keeps a text changed without an input event through a redraw', () => {
    render(<Liste />);
    const boite = screen.getByTestId(`recherche-${MODULES[3].id}`) as HTMLInputElement;
    boite.value = '';
    fireEvent.change(boite);
    act(() => redessiner());
    expect(boite.value).toBe('');
    expect(recherche).toBe('');
  });
});
