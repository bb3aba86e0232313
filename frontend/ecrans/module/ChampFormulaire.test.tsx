// Lost input in an open form: a box whose text changed without an `input` event (WebKit's
// automated clear fires only `change`; so do some autofills) kept its old value in the form, and
// the next redraw of the screen (a pull, a snapshot) put that old value back over what it showed.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { afterEach, describe, expect, it } from 'vitest';
import { MODULES } from '../../modules/registre';
import type { ValeursFiche } from '../../modules/types';
import { ChampFormulaire } from './ChampFormulaire';
import { grouperChiffres } from './saisie';

afterEach(cleanup);

const module1 = MODULES[0];
const champ = (cle: string) => module1.champs.find((c) => c.cle === cle)!;

/** The form's state around one box, and a way to redraw the screen as a pull does. */
function Formulaire({ cle, depart }: { cle: string; depart: unknown }) {
  const [valeurs, setValeurs] = useState<ValeursFiche>({ [cle]: depart });
  const [, setTour] = useState(0);
  redessiner = () => setTour((t) => t + 1);
  lues = valeurs;
  return (
    <ChampFormulaire
      champ={champ(cle)} valeur={valeurs[cle]} devise="FCFA" place={undefined} colonneMobile="full"
      surChangement={(c, v) => setValeurs((avant) => ({ ...avant, [c]: v }))}
    />
  );
}
let redessiner = () => undefined as void;
let lues: ValeursFiche = {};

describe('a box changed without an input event, then a redraw', () => {
  // [case, field, value when the form opened, text put in the box, value the form must hold]
  it.each<[string, string, unknown, string, unknown]>([
    ['a text', 'lieu_ceremonie', 'Basilique Sainte-Anne', 'Salle Kintélé', 'Salle Kintélé'],
    ['a long text', 'observations', 'Drone', '', ''],
    ['an amount', 'montant_verse', 100000, '150000', 150000],
    ['a date', 'date_evenement', '12/06/2026', '13/06/2026', '13/06/2026'],
  ])('%s keeps what the box shows', (_n, cle, depart, nouveau, attendu) => {
    render(<Formulaire cle={cle} depart={depart} />);
    const boite = screen.getByTestId(`champ-${cle}`) as HTMLInputElement;
    boite.value = nouveau;
    fireEvent.change(boite);
    act(() => redessiner());
    // An amount box out of focus shows its number grouped by three.
    expect(boite.value).toBe(typeof attendu === 'number' ? grouperChiffres(attendu) : nouveau);
    expect(lues[cle]).toBe(attendu);
  });
});
