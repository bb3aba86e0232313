// The list view of the module screen: indicator cards, list bar, selection actions, alignment bar,
// then the table (desktop or phone) or the loading, empty or no-result text.

import type { ComponentChildren } from 'preact';
import type { ValeurIndicateur } from '../../modules/registre';
import { champStatut } from '../../modules/registre';
import type { DefinitionModule, Fiche } from '../../modules/types';
import { BarreAlignement } from './BarreAlignement';
import { BarreListe, BarreSelection, Indicateurs } from './BarreListe';
import { FILTRE_TOUS, type EtatListe } from '../../liste';
import { triApresClic } from './liste';
import { TableauBureau } from './TableauBureau';
import { TableauTelephone } from './TableauTelephone';
import type { Alignement } from './useAlignement';

interface Props {
  module: DefinitionModule;
  /** null while the table is first read. */
  fiches: readonly Fiche[] | null;
  /** The rows shown are the newest of a table still being read: indicators and totals wait for it. */
  apercu: boolean;
  visibles: readonly Fiche[];
  indicateurs: readonly ValeurIndicateur[];
  devise: string;
  etat: EtatListe;
  limite: number;
  selection: ReadonlySet<string>;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  tableTelephone: boolean;
  alignement: Alignement;
  /** The document actions on the selection, beside "Supprimer (<n>)". */
  selectionDocuments: ComponentChildren;
  changerEtat: (changement: Partial<EtatListe>) => void;
  surPlus: () => void;
  surAjouter: () => void;
  surSupprimerSelection: () => void;
  surCocher: (id: string) => void;
  surToutSelectionner: () => void;
  surOuvrir: (fiche: Fiche) => void;
  surModifier: (fiche: Fiche) => void;
  surActions: (fiche: Fiche) => void;
}

export function VueListe(p: Props) {
  return (
    <>
      <Indicateurs valeurs={p.indicateurs} devise={p.devise} enAttente={p.fiches === null} />
      <section class="zerpal-card zerpal-carte-liste">
        <BarreListe
          module={p.module}
          statut={champStatut(p.module)}
          recherche={p.etat.recherche}
          filtre={p.etat.filtre}
          peutEcrire={p.peutEcrire}
          surRecherche={(recherche) => p.changerEtat({ recherche })}
          surFiltre={(filtre) => p.changerEtat({ filtre })}
          surAjouter={p.surAjouter}
        />
        {p.selection.size > 0 && (
          <BarreSelection
            nombre={p.selection.size}
            peutSupprimer={p.peutSupprimer}
            surSupprimer={p.surSupprimerSelection}
          >
            {p.selectionDocuments}
          </BarreSelection>
        )}
        {p.alignement.actif && (
          <BarreAlignement
            libelleCible={p.alignement.libelleCible}
            portee={p.alignement.portee}
            actuelle={p.alignement.dispositionCible}
            densiteGlobale={p.alignement.prefs.densiteGlobale}
            surPortee={p.alignement.choisirPortee}
            surH={(h) => p.alignement.appliquer({ h })}
            surV={(v) => p.alignement.appliquer({ v })}
            surMarges={p.alignement.choisirMarges}
            surReinitialiser={p.alignement.reinitialiser}
          />
        )}
        {p.fiches === null && !p.apercu ? (
          <p class="zerpal-etat-liste">Chargement des données locales...</p>
        ) : p.fiches?.length === 0 ? (
          <div class="zerpal-etat-liste">
            <p>Aucun élément enregistré dans {p.module.nom}.</p>
            {p.peutEcrire && (
              <button type="button" class="zerpal-bouton zerpal-bouton-principal" onClick={p.surAjouter}>
                Créer le premier élément
              </button>
            )}
          </div>
        ) : p.visibles.length === 0 ? (
          <div class="zerpal-etat-liste">
            <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
            <button type="button" class="zerpal-bouton" onClick={() => p.changerEtat({ recherche: '', filtre: FILTRE_TOUS })}>
              Effacer les filtres
            </button>
          </div>
        ) : p.tableTelephone ? (
          <TableauTelephone
            module={p.module}
            visibles={p.visibles}
            limite={p.limite}
            selection={p.selection}
            devise={p.devise}
            sansTotaux={p.apercu}
            triColonne={p.etat.triColonne}
            triSens={p.etat.triSens}
            surPlus={p.surPlus}
            surTri={(cle) => p.changerEtat(triApresClic(p.etat, cle))}
            surCocher={p.surCocher}
            surToutSelectionner={p.surToutSelectionner}
            surOuvrir={p.surOuvrir}
            surActions={p.surActions}
          />
        ) : (
          <TableauBureau
            module={p.module}
            visibles={p.visibles}
            limite={p.limite}
            selection={p.selection}
            devise={p.devise}
            peutEcrire={p.peutEcrire}
            triColonne={p.etat.triColonne}
            triSens={p.etat.triSens}
            modeAlignement={p.alignement.actif}
            cible={p.alignement.cible}
            prefs={p.alignement.prefs}
            surPlus={p.surPlus}
            surTri={(cle) => p.changerEtat(triApresClic(p.etat, cle))}
            surRetablirTri={p.changerEtat}
            surCible={p.alignement.choisirCible}
            surCocher={p.surCocher}
            surToutSelectionner={p.surToutSelectionner}
            surOuvrir={p.surOuvrir}
            surModifier={p.surModifier}
          />
        )}
      </section>
    </>

  );
}
