// The Portrait / Paysage choice of an A4 document, as a radio group of two buttons. Used by the
// settings screen, the module screen (list and sheet) and the A4 viewer.
import type { JSX } from 'preact';
import { LIBELLE_ORIENTATION_COURT, type Orientation } from '../documents/geometrie';
import { orientationRecommandee, type TypeDocument } from '../documents/orientation';
import './documents.css';

export const LIBELLE_GROUPE_ORIENTATION = 'Orientation du document A4 (impression et PDF)';
const ORDRE: readonly Orientation[] = ['portrait', 'landscape'];

export interface ProprietesSelecteurOrientation {
  valeur: Orientation;
  onChange: (orientation: Orientation) => void;
  /** Document type whose recommendation the full form shows. */
  type?: TypeDocument;
  /** Full form: adds "(Recommandé : …)" for the type. */
  complet?: boolean;
  /** Accessible name of the group. */
  libelle?: string;
  /** Shows the leading "Orientation :" text. */
  avecTexte?: boolean;
  /** data-testid of the group; the buttons get "<testid>-portrait" and "<testid>-landscape". */
  testid?: string;
  desactive?: boolean;
}

export function SelecteurOrientation({
  valeur,
  onChange,
  type,
  complet = false,
  libelle = LIBELLE_GROUPE_ORIENTATION,
  avecTexte = true,
  testid,
  desactive = false,
}: ProprietesSelecteurOrientation) {
  const choisir = (o: Orientation) => {
    if (!desactive && o !== valeur) onChange(o);
  };
  // Arrow keys move the choice, as in any radio group; the chosen button is the one tab stop.
  const surTouche = (e: JSX.TargetedKeyboardEvent<HTMLButtonElement>) => {
    if (!['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'].includes(e.key)) return;
    e.preventDefault();
    const autre: Orientation = valeur === 'portrait' ? 'landscape' : 'portrait';
    choisir(autre);
    const groupe = e.currentTarget.parentElement;
    groupe?.querySelector<HTMLButtonElement>(`[data-orientation="${autre}"]`)?.focus();
  };
  return (
    <div class="zerpal-orientation" role="radiogroup" aria-label={libelle} data-testid={testid}>
      {avecTexte && <span class="zerpal-orientation-texte">Orientation :</span>}
      {ORDRE.map((o) => (
        <button
          key={o}
          type="button"
          role="radio"
          aria-checked={valeur === o}
          tabIndex={valeur === o ? 0 : -1}
          class={valeur === o ? 'zerpal-orientation-choix zerpal-choisi' : 'zerpal-orientation-choix'}
          data-orientation={o}
          data-testid={testid ? `${testid}-${o}` : undefined}
          disabled={desactive}
          onClick={() => choisir(o)}
          onKeyDown={surTouche}
        >
          {LIBELLE_ORIENTATION_COURT[o]}
        </button>
      ))}
      {complet && type && (
        <span class="zerpal-orientation-reco">
          (Recommandé : {LIBELLE_ORIENTATION_COURT[orientationRecommandee(type)]})
        </span>
      )}
    </div>
  );
}
