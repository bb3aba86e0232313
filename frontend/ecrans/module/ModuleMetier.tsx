// The generic module screen: list, record form and detail sheet of any module definition. Its
// state and transitions are the pure reducer of etatEcran.ts; its list comes from the list
// module (useListe), its scroll memory from useDefilement, its back requests go through
// useRetour, and what its buttons do is gestionnaires.ts. This component wires them together and
// draws the parts.

import { useEffect, useMemo, useReducer, useRef } from 'preact/hooks';
import { nombrePersonnalisations } from '../../documents/alignement';
import type { StructureDocument } from '../../documents/modele';
import { lireOrientation } from '../../documents/orientation';
import { LIGNES_INITIALES, useListe } from '../../liste';
import type { DefinitionModule } from '../../modules/types';
import type { VueModule } from '../../services/navigation';
import { DialogueSaisie, DialogueSuppression } from './DialoguesModule';
import type { AccesFiches } from './ecriture';
import { actionsDocuments, type ContexteDocuments } from './emplacements';
import { BarreContexteModule, EnTeteModule, OutilsModule } from './EnTeteModule';
import { etatInitial, fermeturePanneau, fermetureVue, reduireEcran, type Depart } from './etatEcran';
import { FeuilleActions } from './FeuilleActions';
import { FicheDetail } from './FicheDetail';
import { Formulaire } from './Formulaire';
import { ecrireBrouillon } from './formulaire';
import { creerGestionnaires } from './gestionnaires';
import { texteCompte, titreFiche } from './liste';
import { lireMemoireListe, type MemoireListe } from './memoire';
import { MessageModule } from './MessageModule';
import { useAlignement } from './useAlignement';
import { useDefilement } from './useDefilement';
import { useVisite } from './useVisite';
import { useRetour, type IntercepterRetour } from './useRetour';
import { VueListe } from './VueListe';
import './module.css';

/** A row is never shorter than this: enough rows are drawn to restore a remembered scroll. */
const HAUTEUR_LIGNE_MIN_PX = 36;

export interface ProprietesModuleMetier {
  module: DefinitionModule;
  /** The acting account's identifier (journal entries, tombstones). */
  utilisateur: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  structure: StructureDocument;
  formation: boolean;
  telephone: boolean;
  acces: AccesFiches;
  /** Changes when fresh data arrives from elsewhere (a team device's snapshot): reload, keep the list state. */
  versionDonnees?: unknown;
  surDonneesModifiees?: () => void;
  surFormulaireModifie?: (modifie: boolean) => void;
  surVueChangee?: (vue: VueModule) => void;
  surEntrainement?: () => void;
  /** Registers a back-request handler with the shell; returns its removal. */
  intercepterRetour?: IntercepterRetour;
}

const departDe = (m: MemoireListe): Depart => ({
  liste: { recherche: m.recherche, filtre: m.filtre, triColonne: m.triColonne, triSens: m.triSens },
  limite: LIGNES_INITIALES + Math.ceil(m.defilement / HAUTEUR_LIGNE_MIN_PX),
  orientationListe: lireOrientation('liste'),
  orientationFiche: lireOrientation('fiche'),
});

export function ModuleMetier(p: ProprietesModuleMetier) {
  const { module, acces, formation } = p;
  const devise = p.structure.devise?.trim() || 'FCFA';
  const memoireInitiale = useMemo(() => lireMemoireListe(module), [module]);
  const [e, dispatch] = useReducer(reduireEcran, memoireInitiale, (m) => etatInitial(departDe(m)));
  const { vue, form, ficheOuverte } = e;

  const fermeturesDocuments = useRef(new Set<() => boolean>());
  const { fiches, visibles, apercu, indicateurs, chargeEnCours, charger } = useListe({
    module,
    formation,
    source: acces,
    versionDonnees: p.versionDonnees,
    etat: e.liste,
    surLues: (lues) => dispatch({ type: 'fichesRelues', fiches: lues }),
    surErreur: (texte) => dispatch({ type: 'message', texte, genre: 'erreur' }),
  });
  const alignement = useAlignement(module, visibles);
  const defilement = useDefilement(module.id, memoireInitiale, e.liste, vue === 'liste', fiches);
  const visite = useVisite([module.id, formation], () => {
    // Another mode: back to the list with everything cleared and this module's preferences.
    const m = lireMemoireListe(module);
    defilement.repartir(m);
    dispatch({ type: 'reinitialiser', depart: departDe(m) });
    alignement.recharger();
  });
  const g = creerGestionnaires({
    ...p,
    nomOrganisme: p.structure.nomOrganisme ?? '',
    devise,
    etat: e,
    dispatch,
    visibles,
    charger,
    defilement,
    visite,
  });

  useEffect(() => p.surVueChangee?.(vue), [vue]);
  useEffect(() => p.surFormulaireModifie?.(vue === 'formulaire' && form?.sale === true), [vue, form?.sale]);
  // A new record's typed values are kept as a draft, so that "Abandonner" loses nothing.
  useEffect(() => {
    if (form && !form.base && form.sale) ecrireBrouillon(module.id, formation, form.valeurs);
  }, [form?.valeurs]);

  useRetour(
    p.intercepterRetour,
    () => {
      const panneau = fermeturePanneau(e);
      if (panneau) return dispatch(panneau), true;
      for (const fermer of fermeturesDocuments.current) if (fermer()) return true;
      const retourVue = fermetureVue(e);
      if (retourVue) return g.envoyer(retourVue), true;
      return false;
    },
    () => fermeturePanneau(e) !== null,
  );

  // ---------- rendering ----------
  // A document action reports through the context of the visit it started in.
  const visiteDuRendu = visite.current;
  const contexte: ContexteDocuments = {
    module,
    structure: p.structure,
    devise,
    telephone: p.telephone,
    alignements: alignement.prefs,
    afficherMessage: (texte, genre = 'info') => {
      if (visiteDuRendu === visite.current) g.afficher(texte, genre);
    },
    intercepterRetour: (fermer) => {
      fermeturesDocuments.current.add(fermer);
      return () => fermeturesDocuments.current.delete(fermer);
    },
  };
  const liste = vue === 'liste';
  const feuilleLigne = e.feuilleLigne;
  const selection = e.selection;
  const selectionVisibles = selection.size === 0 ? [] : visibles.filter((f) => selection.has(f.id));
  const { Selection: ActionsSelection } = actionsDocuments();
  const tableTelephone = p.telephone && !alignement.actif;

  const outils = (
    <OutilsModule
      module={module}
      peutEcrire={p.peutEcrire}
      nbVisibles={visibles.length}
      orientationListe={e.orientationListe}
      nbPersonnalisations={nombrePersonnalisations(alignement.prefs)}
      modeAlignement={alignement.actif}
      contexte={{ ...contexte, visibles, orientationListe: e.orientationListe, orientationListeChoisie: e.listeChoisieIci, outilUtilise: g.outilUtilise, changerOrientation: g.changerOrientationListe }}
      surOrientation={g.changerOrientationListe}
      surAlignement={() => {
        g.outilUtilise();
        alignement.basculer();
      }}
      surImporter={(f) => void g.importer(f)}
      surExporter={() => void g.exporter()}
    />
  );

  let corps;
  if (vue === 'formulaire' && form) {
    corps = (
      <Formulaire
        module={module}
        valeurs={form.valeurs}
        erreurs={form.erreurs}
        edition={form.base !== null}
        devise={devise}
        formation={formation}
        enCours={e.enregistrementEnCours}
        surChangement={g.changerChamp}
        surEnregistrer={() => void g.enregistrer()}
        surAnnuler={g.demanderRetourListe}
        surEntrainer={() => p.surEntrainement?.()}
      />
    );
  } else if (vue === 'fiche' && ficheOuverte) {
    corps = (
      <FicheDetail
        module={module}
        fiche={ficheOuverte}
        devise={devise}
        peutEcrire={p.peutEcrire}
        peutSupprimer={p.peutSupprimer}
        orientation={e.orientationFiche}
        contexte={{ ...contexte, changerOrientation: g.changerOrientationFiche }}
        surOrientation={g.changerOrientationFiche}
        surSupprimer={() => g.demanderSuppression([ficheOuverte.id], `cette fiche (${module.objetCentral})`)}
        surModifier={() => void g.ouvrirEdition(ficheOuverte)}
        surWhatsApp={() => void g.whatsApp(ficheOuverte)}
      />
    );
  } else {
    corps = (
      <VueListe
        module={module}
        fiches={fiches}
        apercu={apercu}
        visibles={visibles}
        indicateurs={indicateurs}
        devise={devise}
        etat={e.liste}
        limite={e.limite}
        selection={selection}
        peutEcrire={p.peutEcrire}
        peutSupprimer={p.peutSupprimer}
        tableTelephone={tableTelephone}
        alignement={alignement}
        selectionDocuments={
          ActionsSelection && <ActionsSelection {...contexte} selectionVisibles={selectionVisibles} orientationListe={e.orientationListe} changerOrientation={g.changerOrientationListe} />
        }
        changerEtat={(changement) => dispatch({ type: 'changerListe', changement })}
        surPlus={() => dispatch({ type: 'afficherPlus' })}
        surAjouter={g.ouvrirNouveau}
        surSupprimerSelection={() => g.demanderSuppression([...selection], `${selection.size} élément(s) sélectionné(s)`)}
        surCocher={(id) => dispatch({ type: 'cocher', id })}
        surToutSelectionner={() => dispatch({ type: 'toutSelectionner', visibles: visibles.map((f) => f.id) })}
        surOuvrir={g.ouvrirFiche}
        surModifier={(f) => void g.ouvrirEdition(f)}
        surActions={(fiche) => dispatch({ type: 'feuilleLigne', fiche })}
      />
    );
  }

  const titreContexte =
    vue === 'formulaire'
      ? `${form?.base ? 'Modifier' : 'Nouveau'} · ${module.objetCentral}`
      : `Fiche · ${module.objetCentral}`;

  return (
    <div class="zerpal-ecran zerpal-module" data-testid={`module-${module.id}`} aria-busy={chargeEnCours}>
      {p.telephone && !liste && (
        <BarreContexteModule titre={titreContexte} libelleDroite={vue === 'formulaire' ? 'Annuler' : 'Fermer'} surRetour={g.demanderRetourListe} />
      )}
      <EnTeteModule
        module={module}
        compte={fiches === null ? 'Chargement…' : texteCompte(visibles, p.peutEcrire)}
        telephone={p.telephone}
        liste={liste}
        outilsOuverts={e.outilsOuverts}
        outils={outils}
        surOutils={() => dispatch({ type: 'outils', ouverts: !e.outilsOuverts })}
        surRetourListe={g.demanderRetourListe}
      />
      {e.message && <MessageModule message={e.message} surFermer={() => dispatch({ type: 'fermerMessage' })} />}
      {corps}
      {feuilleLigne && (
        <FeuilleActions
          module={module}
          fiche={feuilleLigne}
          titre={titreFiche(feuilleLigne)}
          peutEcrire={p.peutEcrire}
          peutSupprimer={p.peutSupprimer}
          contexte={{ ...contexte, changerOrientation: g.changerOrientationFiche }}
          orientationFiche={e.orientationFiche}
          surFermer={() => dispatch({ type: 'feuilleLigne', fiche: null })}
          surOuvrir={() => g.ouvrirFiche(feuilleLigne)}
          surModifier={() => void g.ouvrirEdition(feuilleLigne)}
          surSupprimer={() => g.demanderSuppression([feuilleLigne.id], titreFiche(feuilleLigne))}
        />
      )}
      {e.suppression && (
        <DialogueSuppression
          libelle={e.suppression.libelle}
          enCours={e.suppressionEnCours}
          surAnnuler={() => dispatch({ type: 'fermerSuppression' })}
          surConfirmer={() => void g.confirmerSuppression()}
        />
      )}
      {e.dialogueSaisie && (
        <DialogueSaisie
          surContinuer={() => dispatch({ type: 'dialogueSaisie', ouvert: false })}
          surAbandonner={g.montrerListe}
          surEnregistrer={() => void g.enregistrer()}
        />
      )}
    </div>
  );
}
