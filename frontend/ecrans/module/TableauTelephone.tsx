// The phone table: selection boxes, the three phone columns with short headers, the "⋮" column
// and the totals line.

import { useMemo } from 'preact/hooks';
import { formaterMontant } from '../../documents/montants';
import type { DefinitionModule, Fiche } from '../../modules/types';
import { CaseSelection, ContenuCellule, texteCellule } from './CellulesListe';
import type { SensTri } from '../../liste';
import { colonnesTelephone, totauxTelephone, type ColonneTelephone } from './liste';
import { SuiteDeListe } from './TableauBureau';

interface Props {
  module: DefinitionModule;
  visibles: readonly Fiche[];
  limite: number;
  /** No totals line (the rows are not the whole list yet). */
  sansTotaux?: boolean;
  selection: ReadonlySet<string>;
  devise: string;
  triColonne: string | null;
  triSens: SensTri;
  surPlus: () => void;
  surTri: (cle: string) => void;
  surCocher: (id: string) => void;
  surToutSelectionner: () => void;
  surOuvrir: (fiche: Fiche) => void;
  surActions: (fiche: Fiche) => void;
}

/** A date (always ten characters) needs less room than a reference, a name or an amount in millions. */
function largeursColonnes(colonnes: readonly ColonneTelephone[]): string[] {
  const poids = colonnes.map((c) => (c.champ?.type === 'date' ? 0.92 : c.champ?.type === 'statut' ? 1.1 : 1.2));
  const total = poids.reduce((s, x) => s + x, 0);
  return poids.map((x) => `${((x / total) * 100).toFixed(2)}%`);
}

export function TableauTelephone(p: Props) {
  const { module } = p;
  const colonnes = useMemo(() => colonnesTelephone(module), [module]);
  const totaux = useMemo(() => (p.sansTotaux ? null : totauxTelephone(colonnes, p.visibles)), [colonnes, p.visibles, p.sansTotaux]);
  const largeurs = useMemo(() => largeursColonnes(colonnes), [colonnes]);
  const toutCoche = p.visibles.length > 0 && p.visibles.every((f) => p.selection.has(f.id));
  return (
    <div class="zerpal-table-cadre zerpal-tableau-module zerpal-tableau-telephone">
      <table class="zerpal-table" data-testid={`liste-${module.id}`}>
        <colgroup>
          <col style={{ width: '28px' }} />
          {largeurs.map((l, i) => (
            <col key={colonnes[i].cle} style={{ width: l }} />
          ))}
          <col style={{ width: '32px' }} />
        </colgroup>
        <thead>
          <tr>
            <th class="zerpal-col-case">
              <input
                type="checkbox"
                aria-label="Tout sélectionner"
                checked={toutCoche}
                disabled={p.visibles.length === 0}
                onChange={p.surToutSelectionner}
              />
            </th>
            {colonnes.map((c) => (
              <th
                key={c.cle}
                data-col-key={c.cle}
                data-align-h={c.alignement}
                style={{ textAlign: c.alignement }}
                title={c.champ?.libelle}
                onClick={() => p.surTri(c.cle)}
              >
                {c.entete}
                {p.triColonne === c.cle ? (p.triSens === 'asc' ? ' ▲' : ' ▼') : ''}
              </th>
            ))}
            <th class="zerpal-col-menu">
              <span class="zerpal-sr">Actions</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {p.visibles.slice(0, p.limite).map((fiche) => (
            <tr key={fiche.id} class={p.selection.has(fiche.id) ? 'zerpal-ligne-choisie' : undefined}>
              <CaseSelection id={fiche.id} choisie={p.selection.has(fiche.id)} surCocher={p.surCocher} />
              {colonnes.map((c, i) => (
                <td
                  key={c.cle}
                  data-cell-key={`${fiche.id}::${c.cle}`}
                  data-align-h={c.alignement}
                  style={{ textAlign: c.alignement }}
                  class="zerpal-cellule-telephone"
                  title={texteCellule(c.champ, fiche[c.cle], p.devise)}
                  onClick={() => p.surOuvrir(fiche)}
                >
                  {i === 0 && fiche.est_exemple === true && <span class="zerpal-badge zerpal-badge-gris zerpal-badge-exemple">EX</span>}
                  <ContenuCellule champ={c.champ} valeur={fiche[c.cle]} devise={p.devise} compact />
                </td>
              ))}
              <td class="zerpal-col-menu">
                <button
                  type="button"
                  class="zerpal-bouton-menu-ligne"
                  aria-label="Actions de la ligne"
                  data-testid={`btn-actions-ligne-${module.id}`}
                  onClick={() => p.surActions(fiche)}
                >
                  ⋮
                </button>
              </td>
            </tr>
          ))}
          {p.visibles.length > p.limite && (
            <SuiteDeListe restantes={p.visibles.length - p.limite} surPlus={p.surPlus} colonnes={colonnes.length + 2} />
          )}
        </tbody>
        {totaux && (
          <tfoot>
            <tr class="zerpal-ligne-totaux" data-testid={`ligne-totaux-${module.id}`}>
              <td />
              {totaux.map((t, i) => (
                <td
                  key={colonnes[i].cle}
                  style={{ textAlign: typeof t === 'number' ? 'right' : 'left' }}
                  title={typeof t === 'number' ? formaterMontant(t, p.devise) : undefined}
                >
                  {typeof t === 'number' ? formaterMontant(t, p.devise) : t ?? ''}
                </td>
              ))}
              <td />
            </tr>
          </tfoot>
        )}
      </table>
    </div>
  );
}
