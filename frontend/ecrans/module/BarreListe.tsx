// Above the table: the indicator cards, the list bar (search, status filter, "+") and the
// actions on the selection.

import type { ComponentChildren } from 'preact';
import { formaterMontant } from '../../documents/montants';
import type { ValeurIndicateur } from '../../modules/registre';
import type { DefinitionChamp, DefinitionModule } from '../../modules/types';
import { Icone } from '../../ui/Icone';
import { FILTRE_TOUS } from '../../liste';

/** The module's indicator cards; while the table is first read (`enAttente`) their values wait. */
export function Indicateurs({ valeurs, devise, enAttente }: { valeurs: readonly ValeurIndicateur[]; devise: string; enAttente: boolean }) {
  if (valeurs.length === 0) return null;
  return (
    <div class="zerpal-indicateurs zerpal-indicateurs-module" aria-busy={enAttente}>
      {valeurs.map((v) => (
        <div key={v.libelle} class="zerpal-card zerpal-indicateur">
          <span class="zerpal-indicateur-libelle">{v.libelle}</span>
          <span class="zerpal-indicateur-valeur">{enAttente ? '…' : v.estMontant ? formaterMontant(v.valeur, devise) : v.valeur}</span>
        </div>
      ))}
    </div>
  );
}

interface Props {
  module: DefinitionModule;
  statut: DefinitionChamp | undefined;
  recherche: string;
  filtre: string;
  peutEcrire: boolean;
  surRecherche: (texte: string) => void;
  surFiltre: (valeur: string) => void;
  surAjouter: () => void;
}

export function BarreListe(p: Props) {
  const id = p.module.id;
  return (
    <div class="zerpal-barre-liste">
      <div class="zerpal-recherche">
        <input
          type="search"
          class="zerpal-champ"
          placeholder="Rechercher…"
          aria-label={`Rechercher dans ${p.module.nom}`}
          autoComplete="off"
          value={p.recherche}
          data-testid={`recherche-${id}`}
          onInput={(e) => p.surRecherche(e.currentTarget.value)}
          // Also on `change`: text put in without `input` events must not be undone by the next redraw.
          onChange={(e) => p.surRecherche(e.currentTarget.value)}
        />
      </div>
      {p.statut && (p.statut.options?.length ?? 0) > 0 && (
        <select
          class="zerpal-champ zerpal-filtre-statut"
          aria-label="Filtrer par statut"
          value={p.filtre}
          data-testid={`filtre-${id}`}
          onChange={(e) => p.surFiltre(e.currentTarget.value)}
        >
          <option value={FILTRE_TOUS}>Tous</option>
          {(p.statut.options ?? []).map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
        </select>
      )}
      {p.peutEcrire && (
        <button
          type="button"
          class="zerpal-bouton zerpal-bouton-principal zerpal-bouton-ajouter"
          aria-label={`Ajouter ${p.module.objetCentral}`}
          title={`Ajouter ${p.module.objetCentral}`}
          data-testid={`ajouter-${id}`}
          onClick={p.surAjouter}
        >
          <Icone nom="ajouter" taille={20} />
        </button>
      )}
    </div>
  );
}

export function BarreSelection({
  nombre,
  peutSupprimer,
  surSupprimer,
  children,
}: {
  nombre: number;
  peutSupprimer: boolean;
  surSupprimer: () => void;
  children?: ComponentChildren;
}) {
  return (
    <div class="zerpal-barre-selection" role="toolbar" aria-label="Sélection">
      <span class="zerpal-texte-doux">
        {nombre} sélectionné{nombre > 1 ? 's' : ''}
      </span>
      {peutSupprimer && (
        <button type="button" class="zerpal-bouton zerpal-bouton-danger" onClick={surSupprimer}>
          <Icone nom="corbeille" taille={16} />
          Supprimer ({nombre})
        </button>
      )}
      {children}
    </div>
  );
}
