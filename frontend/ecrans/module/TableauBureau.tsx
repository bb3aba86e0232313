// The desktop table (also used on phones while the alignment mode is on): selection boxes, the
// first six list columns with sort markers and alignment attributes, and the sticky "Actions"
// column. Long lists are drawn in slices as the user scrolls, a changed list in two strokes (the
// rows in view first); everything else (selection, totals, documents) works on the whole list.

import { useEffect, useRef } from 'preact/hooks';
import { ID_ENTETE, alignementParDefaut, dispositionResolue, type PreferencesAlignement } from '../../documents/alignement';
import { champParCle } from '../../modules/registre';
import type { DefinitionModule, Fiche } from '../../modules/types';
import { Icone } from '../../ui/Icone';
import { CaseSelection, ContenuCellule } from './CellulesListe';
import type { EtatListe, SensTri } from '../../liste';
import { useColonnesQuiCedent } from './colonnesQuiCedent';
import { useDeuxTraits } from './deuxTraits';

export interface CibleAlignement {
  id: string;
  cle: string;
}

interface Props {
  module: DefinitionModule;
  visibles: readonly Fiche[];
  limite: number;
  selection: ReadonlySet<string>;
  devise: string;
  peutEcrire: boolean;
  triColonne: string | null;
  triSens: SensTri;
  modeAlignement: boolean;
  cible: CibleAlignement | null;
  prefs: PreferencesAlignement;
  surPlus: () => void;
  surTri: (cle: string) => void;
  /** Puts back the sort a double click's first click changed. */
  surRetablirTri: (tri: Pick<EtatListe, 'triColonne' | 'triSens'>) => void;
  surCible: (cible: CibleAlignement) => void;
  surCocher: (id: string) => void;
  surToutSelectionner: () => void;
  surOuvrir: (fiche: Fiche) => void;
  surModifier: (fiche: Fiche) => void;
}

/** Spacing of a cell by density: vertical × horizontal pixels. */
export const ESPACEMENT: Record<string, string> = { compact: '6px 9px', normal: '10px 12px', confort: '14px 16px' };

export function SuiteDeListe({ restantes, surPlus, colonnes }: { restantes: number; surPlus: () => void; colonnes: number }) {
  const ref = useRef<HTMLTableRowElement>(null);
  useEffect(() => {
    const el = ref.current;
    if (!el || typeof IntersectionObserver === 'undefined') return;
    const obs = new IntersectionObserver((entrees) => entrees.some((e) => e.isIntersecting) && surPlus(), { rootMargin: '400px' });
    obs.observe(el);
    return () => obs.disconnect();
  }, [surPlus, restantes]);
  return (
    <tr ref={ref} class="zerpal-suite-liste">
      <td colSpan={colonnes}>
        <button type="button" class="zerpal-bouton zerpal-bouton-discret" onClick={surPlus}>
          Afficher la suite ({restantes} de plus)
        </button>
      </td>
    </tr>
  );
}

export function TableauBureau(p: Props) {
  const { module } = p;
  const colonnes = module.colonnes.slice(0, 6).map((cle) => {
    const champ = champParCle(module, cle);
    // Numbers, dates, amounts, statuses and the reference stay on one line; texts may wrap.
    const uneLigne = ['date', 'montant', 'entier', 'calcule', 'statut'].includes(champ?.type ?? '') || cle === module.colonnes[0];
    return { cle, champ, h: alignementParDefaut(cle, champ?.type), uneLigne };
  });
  const toutCoche = p.visibles.length > 0 && p.visibles.every((f) => p.selection.has(f.id));
  const estCible = (id: string, cle: string) => p.modeAlignement && p.cible?.id === id && p.cible.cle === cle;

  // A double click arrives as two clicks then a dblclick: the first click sorts, the second is
  // ignored, and the dblclick puts back the sort of before the first click, so that a double
  // click only makes the header the alignment target.
  const triAvantClic = useRef<Pick<EtatListe, 'triColonne' | 'triSens'> | null>(null);
  const clicEntete = (cle: string, e: MouseEvent) => {
    if (p.modeAlignement) return p.surCible({ id: ID_ENTETE, cle });
    if (e.detail > 1) return;
    triAvantClic.current = { triColonne: p.triColonne, triSens: p.triSens };
    p.surTri(cle);
  };
  const doubleClicEntete = (cle: string) => {
    const avant = triAvantClic.current;
    triAvantClic.current = null;
    if (!p.modeAlignement && avant) p.surRetablirTri(avant);
    p.surCible({ id: ID_ENTETE, cle });
  };
  const cadre = useColonnesQuiCedent();
  // After the columns have given way (the layout is then up to date).
  const traits = useDeuxTraits(p.visibles, p.limite);
  const rangees = p.visibles.slice(0, traits.nombre);
  const titreEntete = p.modeAlignement ? 'Cliquer pour aligner cette colonne' : 'Cliquer pour trier (double-clic pour aligner)';

  return (
    <div ref={cadre} class={p.modeAlignement ? 'zerpal-table-cadre zerpal-tableau-module zerpal-mode-alignement' : 'zerpal-table-cadre zerpal-tableau-module'}>
      <table class="zerpal-table" data-testid={`liste-${module.id}`}>
        <thead>
          <tr>
            <th class="zerpal-col-case">
              <input
                type="checkbox"
                aria-label="Tout sélectionner"
                title="Tout sélectionner"
                checked={toutCoche}
                disabled={p.visibles.length === 0}
                onChange={p.surToutSelectionner}
              />
            </th>
            {colonnes.map(({ cle, champ, h }) => {
              const d = dispositionResolue(p.prefs, ID_ENTETE, cle, h);
              const marque = p.triColonne === cle ? (p.triSens === 'asc' ? '[A-Z]' : '[Z-A]') : '';
              return (
                <th
                  key={cle}
                  data-col-key={cle}
                  data-align-h={d.h}
                  data-align-v={d.v}
                  data-align-pad={d.pad}
                  class={estCible(ID_ENTETE, cle) ? 'zerpal-cible' : undefined}
                  style={{ textAlign: d.h, verticalAlign: d.v, padding: ESPACEMENT[d.pad] }}
                  title={titreEntete}
                  aria-sort={p.triColonne === cle ? (p.triSens === 'asc' ? 'ascending' : 'descending') : undefined}
                  onClick={(e) => clicEntete(cle, e)}
                  onDblClick={() => doubleClicEntete(cle)}
                >
                  {champ?.libelle ?? cle}
                  {marque && ' '}
                  {marque && <span class="zerpal-tri-marque">{marque}</span>}
                </th>
              );
            })}
            <th class="zerpal-col-actions">Actions</th>
          </tr>
        </thead>
        <tbody ref={traits.corps}>
          {rangees.map((fiche) => (
            <tr key={fiche.id} class={p.selection.has(fiche.id) ? 'zerpal-ligne-choisie' : undefined}>
              <CaseSelection id={fiche.id} choisie={p.selection.has(fiche.id)} surCocher={p.surCocher} />
              {colonnes.map(({ cle, champ, h, uneLigne }, i) => {
                const d = dispositionResolue(p.prefs, fiche.id, cle, h);
                const classes = [uneLigne ? 'zerpal-une-ligne' : '', estCible(fiche.id, cle) ? 'zerpal-cible' : ''].filter(Boolean).join(' ');
                return (
                  <td
                    key={cle}
                    data-cell-key={`${fiche.id}::${cle}`}
                    data-align-h={d.h}
                    data-align-v={d.v}
                    data-align-pad={d.pad}
                    class={classes || undefined}
                    style={{ textAlign: d.h, verticalAlign: d.v, padding: ESPACEMENT[d.pad] }}
                    onClick={p.modeAlignement ? () => p.surCible({ id: fiche.id, cle }) : undefined}
                  >
                    {i === 0 && fiche.est_exemple === true && <span class="zerpal-badge zerpal-badge-gris zerpal-badge-exemple">EXEMPLE</span>}
                    <ContenuCellule champ={champ} valeur={fiche[cle]} devise={p.devise} />
                  </td>
                );
              })}
              <td class="zerpal-col-actions">
                <div class="zerpal-actions-ligne">
                  <button type="button" class="zerpal-bouton zerpal-bouton-petit" onClick={() => p.surOuvrir(fiche)}>
                    Ouvrir
                  </button>
                  {p.peutEcrire && (
                    <button
                      type="button"
                      class="zerpal-bouton zerpal-bouton-petit zerpal-bouton-carre"
                      title="Modifier"
                      aria-label="Modifier"
                      data-testid={`modifier-ligne-${module.id}`}
                      onClick={() => p.surModifier(fiche)}
                    >
                      <Icone nom="crayon" taille={15} />
                    </button>
                  )}
                </div>
              </td>
            </tr>
          ))}
          {!traits.premierTrait && p.visibles.length > p.limite && (
            <SuiteDeListe restantes={p.visibles.length - p.limite} surPlus={p.surPlus} colonnes={colonnes.length + 2} />
          )}
        </tbody>
      </table>
    </div>
  );
}
