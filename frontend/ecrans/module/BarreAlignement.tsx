// The alignment bar shown in alignment mode: the target, the scope, and the horizontal,
// vertical and spacing choices applied to the target cell or its whole column.

import type { DispositionResolue } from '../../documents/alignement';
import type { AlignementH, AlignementV, Densite } from '../../documents/geometrie';

export type Portee = 'cellule' | 'colonne';

interface Props {
  libelleCible: string | null;
  portee: Portee;
  /** The layout in force on the target, to show the current choices. */
  actuelle: DispositionResolue | null;
  densiteGlobale: Densite;
  surPortee: (p: Portee) => void;
  surH: (h: AlignementH) => void;
  surV: (v: AlignementV) => void;
  surMarges: (d: Densite) => void;
  surReinitialiser: () => void;
}

function Groupe<T extends string>({
  titre,
  choix,
  actif,
  desactive,
  prefixe,
  surChoix,
}: {
  titre: string;
  choix: readonly (readonly [T, string])[];
  actif: T | undefined;
  desactive?: boolean;
  prefixe: string;
  surChoix: (v: T) => void;
}) {
  return (
    <div class="zerpal-align-groupe" role="group" aria-label={titre}>
      <span class="zerpal-align-titre">{titre}</span>
      <div class="zerpal-segments">
        {choix.map(([valeur, libelle]) => (
          <button
            key={valeur}
            type="button"
            class={actif === valeur ? 'zerpal-segment zerpal-choisi' : 'zerpal-segment'}
            aria-pressed={actif === valeur}
            disabled={desactive}
            data-testid={`${prefixe}-${valeur}`}
            onClick={() => surChoix(valeur)}
          >
            {libelle}
          </button>
        ))}
      </div>
    </div>
  );
}

export function BarreAlignement(p: Props) {
  const sansCible = p.libelleCible === null;
  return (
    <div class="zerpal-card zerpal-barre-alignement" data-testid="barre-alignement-cellules">
      <div class="zerpal-align-cible" data-testid="align-cible-label">
        {p.libelleCible ?? 'Cliquez sur une cellule du tableau'}
      </div>
      <div class="zerpal-align-groupes">
        <Groupe
          titre="Portée"
          prefixe="align-portee"
          choix={[['cellule', 'Cellule'], ['colonne', 'Colonne']] as const}
          actif={p.portee}
          surChoix={p.surPortee}
        />
        <Groupe
          titre="Horizontal"
          prefixe="align-h"
          choix={[['left', 'Gauche'], ['center', 'Centré'], ['right', 'Droite']] as const}
          actif={p.actuelle?.h}
          desactive={sansCible}
          surChoix={p.surH}
        />
        <Groupe
          titre="Vertical"
          prefixe="align-v"
          choix={[['top', 'Haut'], ['middle', 'Milieu'], ['bottom', 'Bas']] as const}
          actif={p.actuelle?.v}
          desactive={sansCible}
          surChoix={p.surV}
        />
        <Groupe
          titre="Marges"
          prefixe="align-pad"
          choix={[['compact', 'Compact'], ['normal', 'Normal'], ['confort', 'Confort']] as const}
          actif={p.actuelle?.pad ?? p.densiteGlobale}
          surChoix={p.surMarges}
        />
        <button type="button" class="zerpal-bouton zerpal-bouton-discret" data-testid="align-reset" onClick={p.surReinitialiser}>
          Réinitialiser
        </button>
      </div>
    </div>
  );
}
