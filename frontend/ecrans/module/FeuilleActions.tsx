// The phone row-action sheet, opened by "⋮": the record's title and what can be done with it.

import { useEffect, useRef } from 'preact/hooks';
import type { DefinitionModule, Fiche } from '../../modules/types';
import { Icone } from '../../ui/Icone';
import { actionsDocuments, type ContexteDocuments } from './emplacements';
import type { Orientation } from '../../documents/geometrie';
import './fiche.css';

interface Props {
  module: DefinitionModule;
  fiche: Fiche;
  titre: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  contexte: ContexteDocuments;
  orientationFiche: Orientation;
  surFermer: () => void;
  surOuvrir: () => void;
  surModifier: () => void;
  surSupprimer: () => void;
}

export function FeuilleActions(p: Props) {
  const premier = useRef<HTMLButtonElement>(null);
  useEffect(() => premier.current?.focus(), []);
  const { Ligne } = actionsDocuments();
  return (
    <div class="zerpal-dialogue-fond zerpal-feuille-fond" onClick={(e) => e.target === e.currentTarget && p.surFermer()}>
      <div class="zerpal-feuille" role="dialog" aria-modal="true" aria-labelledby="titre-feuille-actions" data-testid={`menu-actions-ligne-${p.module.id}`}>
        <div class="zerpal-feuille-entete">
          <button type="button" class="zerpal-bouton zerpal-bouton-discret" data-testid="btn-retour-actions-ligne" onClick={p.surFermer}>
            <Icone nom="chevron-gauche" taille={16} />
            Retour
          </button>
          <h2 id="titre-feuille-actions">{p.titre}</h2>
          <button type="button" class="zerpal-bouton zerpal-bouton-discret" data-testid="btn-fermer-actions-ligne" onClick={p.surFermer}>
            Fermer
          </button>
        </div>
        <div class="zerpal-feuille-entrees">
          <button ref={premier} type="button" class="zerpal-feuille-entree" data-testid={`action-ouvrir-${p.module.id}`} onClick={p.surOuvrir}>
            <Icone nom="document" />
            Ouvrir la fiche détaillée
          </button>
          {p.peutEcrire && (
            <button type="button" class="zerpal-feuille-entree" onClick={p.surModifier}>
              <Icone nom="crayon" />
              Modifier l'enregistrement
            </button>
          )}
          {Ligne && <Ligne {...p.contexte} fiche={p.fiche} orientationFiche={p.orientationFiche} fermer={p.surFermer} />}
          {p.peutSupprimer && (
            <button type="button" class="zerpal-feuille-entree zerpal-destructif" onClick={p.surSupprimer}>
              <Icone nom="corbeille" />
              Supprimer
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
