// How one value shows in the list and the sheet: status badges, amounts, plain text.

import { formaterMontant } from '../../documents/montants';
import { champEstMonetaire } from '../../modules/registre';
import type { DefinitionChamp } from '../../modules/types';
import { enTexte } from '../../modules/valeurs';
import { couleurBadge } from './liste';

export function BadgeStatut({ statut, compact = false }: { statut: string; compact?: boolean }) {
  const couleur = couleurBadge(statut);
  const classes = ['zerpal-badge', 'zerpal-badge-statut'];
  if (couleur !== 'bleu') classes.push(`zerpal-badge-${couleur}`);
  if (compact) classes.push('zerpal-badge-compact');
  return (
    <span class={classes.join(' ')} title={compact ? statut : undefined}>
      {statut}
    </span>
  );
}

/** The text of a cell (amounts in the money format), for tooltips and plain cells. */
export function texteCellule(champ: DefinitionChamp | undefined, valeur: unknown, devise: string): string {
  if (champ && champEstMonetaire(champ)) return formaterMontant(valeur, devise);
  return enTexte(valeur);
}

export function ContenuCellule({
  champ,
  valeur,
  devise,
  compact = false,
}: {
  champ: DefinitionChamp | undefined;
  valeur: unknown;
  devise: string;
  compact?: boolean;
}) {
  if (champ?.type === 'statut') {
    const texte = enTexte(valeur);
    return texte === '' ? null : <BadgeStatut statut={texte} compact={compact} />;
  }
  return <>{texteCellule(champ, valeur, devise)}</>;
}

/** The first cell of a list row: its selection box. */
export function CaseSelection(p: { id: string; choisie: boolean; surCocher: (id: string) => void }) {
  return (
    <td class="zerpal-col-case">
      <input type="checkbox" aria-label={`Sélectionner ${p.id}`} checked={p.choisie} onChange={() => p.surCocher(p.id)} />
    </td>
  );
}
