// The generic module screen: list, record form and detail sheet of any module definition. Its
// state and transitions are the pure reducer of etatEcran.ts; its records come from useFiches,
// its back requests go through useRetour, and what its buttons do is actionsModule.ts. This
// component wires them together and draws the parts.

import { useEffect, useLayoutEffect, useMemo, useReducer, useRef } from 'preact/hooks';
import { nombrePersonnalisations } from '../../documents/alignement';
import type { Orientation } from '../../documents/geometrie';
import type { StructureDocument } from '../../documents/modele';
import { enregistrerOrientation, lireOrientation } from '../../documents/orientation';
import { appliquerCalculs, calculerIndicateurs } from '../../modules/registre';
import type { DefinitionModule, Fiche } from '../../modules/types';
import type { VueModule } from '../../services/navigation';
import {
  enregistrerFormulaire,
  exporterListeCsv,
  importerCsv,
  partagerFiche,
  REFUS_CREATION,
  REFUS_MODIFICATION,
  REFUS_SUPPRESSION,
  supprimerSelection,
} from './actionsModule';
import { DialogueSaisie, DialogueSuppression } from './DialoguesModule';
import type { AccesFiches } from './ecriture';
import { actionsDocuments, type ContexteDocuments } from './emplacements';
import { BarreContexteModule, EnTeteModule, OutilsModule } from './EnTeteModule';
import {
  etatInitial,
  fermeturePanneau,
  fermetureVue,
  LIGNES_INITIALES,
  reduireEcran,
  type ActionEcran,
  type Depart,
  type GenreMessage,
} from './etatEcran';
import { FeuilleActions } from './FeuilleActions';
import { FicheDetail } from './FicheDetail';
import { Formulaire } from './Formulaire';
import { effacerBrouillon, ecrireBrouillon, lireBrouillon, valeursEdition, valeursNouveauFormulaire, versionDeBase } from './formulaire';
import { FILTRE_TOUS, texteCompte, titreFiche, type SensTri } from './liste';
import { listePreparee, retenirDepuis, type Retenue } from './listePreparee';
import { ecrireMemoireListe, lireMemoireListe, type MemoireListe } from './memoire';
import { MessageModule } from './MessageModule';
import { useAlignement } from './useAlignement';
import { useFiches } from './useFiches';
import { useRetour, type IntercepterRetour } from './useRetour';
import { VueListe } from './VueListe';
import './module.css';

export {
  REFUS_CREATION,
  REFUS_ENREGISTREMENT,
  REFUS_IMPORT,
  REFUS_MODIFICATION,
  REFUS_SUPPRESSION,
} from './actionsModule';
export { MESSAGE_WHATSAPP } from '../../documents/whatsapp';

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

  const defilement = useRef(memoireInitiale.defilement);
  const restaurerDefilement = useRef(memoireInitiale.defilement > 0);
  const fermeturesDocuments = useRef(new Set<() => boolean>());
  // Raised on a change of module or mode and when the screen goes: an action that ends later
  // shows its message nowhere, so no message outlives the screen it belongs to.
  const visite = useRef(0);

  const afficher = (texte: string, genre: GenreMessage = 'info') => dispatch({ type: 'message', texte, genre });
  /** The message of an action started during visit `no`, if the user is still there. */
  const afficherSiPresent = (no: number, texte: string, genre: GenreMessage) => {
    if (no === visite.current && texte) afficher(texte, genre);
  };

  const { fiches, apercu, chargeEnCours, charger, retenirTete } = useFiches(
    module,
    formation,
    acces,
    p.versionDonnees,
    (lues) => dispatch({ type: 'fichesRelues', fiches: lues }),
    (texte) => afficher(texte, 'erreur'),
  );

  const premierPassage = useRef(true);
  useEffect(() => {
    if (premierPassage.current) {
      premierPassage.current = false;
      return;
    }
    // Another mode: back to the list with everything cleared and this module's preferences.
    visite.current++;
    const m = lireMemoireListe(module);
    defilement.current = m.defilement;
    restaurerDefilement.current = m.defilement > 0;
    dispatch({ type: 'reinitialiser', depart: departDe(m) });
    alignement.recharger();
  }, [module.id, formation]);
  useEffect(() => () => void visite.current++, []);

  // Sort, status filter and search work on positions in the records read (see listePreparee.ts);
  // only the visible records are put together.
  const preparee = useMemo(() => (fiches ? listePreparee(fiches) : null), [fiches]);
  const ordre = useMemo(
    () => (preparee ? preparee.ordre(module, e.liste.triColonne, e.liste.triSens) : null),
    [module, preparee, e.liste.triColonne, e.liste.triSens],
  );
  const retenue = useRef<Retenue>(null);
  const gardes = useMemo(() => {
    if (!preparee) return null;
    retenue.current = retenirDepuis(module, preparee, e.liste, retenue.current);
    return retenue.current.gardes;
  }, [module, preparee, e.liste.filtre, e.liste.recherche]);
  const positions = useMemo(() => (preparee ? preparee.positions(ordre, gardes) : null), [preparee, ordre, gardes]);
  // Before the table is read, last time's first rows stand for the list while it is in the same
  // initial state; a search, a filter or another sort waits for the whole table.
  const listeInitiale = (tri: { triColonne: string; triSens: SensTri }): boolean =>
    e.liste.recherche === '' && e.liste.filtre === FILTRE_TOUS && e.liste.triColonne === tri.triColonne && e.liste.triSens === tri.triSens;
  const apercuMontre = fiches === null && apercu !== null && listeInitiale(apercu.tete) ? apercu.fiches : null;
  const visibles = useMemo(() => (preparee ? preparee.fichesAux(positions) : (apercuMontre ?? [])), [preparee, positions, apercuMontre]);
  const alignement = useAlignement(module, visibles);
  useEffect(() => {
    const tri = { triColonne: module.triDefaut.colonne, triSens: module.triDefaut.sens };
    if (fiches !== null && !chargeEnCours && listeInitiale(tri))
      retenirTete(visibles.slice(0, LIGNES_INITIALES).map((f) => f.id), visibles.length <= LIGNES_INITIALES, tri.triColonne, tri.triSens);
  }, [visibles, chargeEnCours]);
  const indicateurs = useMemo(
    () => (preparee ? preparee.indicateurs(module, positions) : calculerIndicateurs(module, [])),
    [module, preparee, positions],
  );

  // ---------- list state memory and scroll ----------
  useEffect(() => {
    ecrireMemoireListe(module.id, { ...e.liste, defilement: defilement.current });
  }, [e.liste]);

  const quitterListe = () => {
    if (vue === 'liste') defilement.current = window.scrollY;
    ecrireMemoireListe(module.id, { ...e.liste, defilement: defilement.current });
  };

  useLayoutEffect(() => {
    if (vue !== 'liste' || fiches === null || !restaurerDefilement.current) return;
    restaurerDefilement.current = false;
    window.scrollTo(0, defilement.current);
  }, [vue, fiches]);

  useEffect(() => p.surVueChangee?.(vue), [vue]);
  useEffect(() => p.surFormulaireModifie?.(vue === 'formulaire' && form?.sale === true), [vue, form?.sale]);

  // ---------- views ----------
  const envoyer = (action: ActionEcran) => {
    if (action.type === 'montrerListe' || (action.type === 'demanderRetourListe' && !(vue === 'formulaire' && form?.sale)))
      restaurerDefilement.current = true;
    dispatch(action);
  };
  const montrerListe = () => envoyer({ type: 'montrerListe' });
  /** "Annuler", "Retour", "Fermer", "Retour à la liste", a back request: the guard first. */
  const demanderRetourListe = () => envoyer({ type: 'demanderRetourListe' });

  const ouvrirFiche = (fiche: Fiche) => {
    quitterListe();
    dispatch({ type: 'ouvrirFiche', fiche });
    window.scrollTo(0, 0);
  };

  const ouvrirNouveau = () => {
    if (!p.peutEcrire) return afficher(REFUS_CREATION, 'erreur');
    quitterListe();
    const valeurs = valeursNouveauFormulaire(module, lireBrouillon(module.id, formation));
    dispatch({ type: 'ouvrirFormulaire', form: { valeurs, erreurs: {}, base: null, versionBase: 1, sale: false } });
    window.scrollTo(0, 0);
  };

  const ouvrirEdition = async (fiche: Fiche) => {
    if (!p.peutEcrire) return afficher(REFUS_MODIFICATION, 'erreur');
    // The form starts from the record as stored now: the list may predate a change made on
    // another device, and saving its older values would undo that change.
    const stockee = await acces.lire(fiche.id).catch(() => undefined);
    const base = stockee ?? fiche;
    quitterListe();
    dispatch({
      type: 'ouvrirFormulaire',
      form: { valeurs: valeursEdition(module, base), erreurs: {}, base, versionBase: versionDeBase(base), sale: false },
    });
    window.scrollTo(0, 0);
  };

  // ---------- form ----------
  const changerChamp = (cle: string, valeur: unknown) =>
    dispatch({ type: 'champModifie', cle, valeur, calculer: (v) => appliquerCalculs(module, v) });

  // A new record's typed values are kept as a draft, so that "Abandonner" loses nothing.
  useEffect(() => {
    if (form && !form.base && form.sale) ecrireBrouillon(module.id, formation, form.valeurs);
  }, [form?.valeurs]);

  const enregistrer = async () => {
    if (!form || e.enregistrementEnCours) return;
    const no = visite.current;
    dispatch({ type: 'enregistrementEnCours', enCours: true });
    try {
      const r = await enregistrerFormulaire(module, acces, form, p.peutEcrire);
      if (r.erreurs && r.valeurs) return dispatch({ type: 'formulaireRefuse', valeurs: r.valeurs, erreurs: r.erreurs });
      if (!r.ok) {
        afficherSiPresent(no, r.message, 'erreur');
        dispatch({ type: 'dialogueSaisie', ouvert: false });
        if (r.conflit) {
          restaurerDefilement.current = true;
          dispatch({ type: 'conflit' });
        }
        return;
      }
      if (!form.base) effacerBrouillon(module.id, formation);
      afficherSiPresent(no, r.message, 'succes');
      montrerListe();
      await charger();
      p.surDonneesModifiees?.();
    } finally {
      dispatch({ type: 'enregistrementEnCours', enCours: false });
    }
  };

  // ---------- deletion ----------
  const demanderSuppression = (ids: string[], libelle: string) => {
    if (!p.peutSupprimer) return afficher(REFUS_SUPPRESSION, 'erreur');
    dispatch({ type: 'demanderSuppression', suppression: { ids, libelle } });
  };

  const confirmerSuppression = async () => {
    if (!e.suppression || e.suppressionEnCours) return;
    const { ids } = e.suppression;
    const no = visite.current;
    dispatch({ type: 'suppressionEnCours', enCours: true });
    try {
      const r = await supprimerSelection(acces, ids);
      dispatch({ type: 'fermerSuppression' });
      if (r.ok) {
        if (vue === 'fiche' && ficheOuverte && ids.includes(ficheOuverte.id)) restaurerDefilement.current = true;
        dispatch({ type: 'supprimees', ids });
      }
      afficherSiPresent(no, r.message, r.ok ? 'succes' : 'erreur');
      await charger();
      p.surDonneesModifiees?.();
    } finally {
      dispatch({ type: 'suppressionEnCours', enCours: false });
    }
  };

  // ---------- tools ----------
  const outilUtilise = () => dispatch({ type: 'outils', ouverts: false });

  const exporter = async () => {
    outilUtilise();
    const no = visite.current;
    const r = await exporterListeCsv(module, visibles);
    afficherSiPresent(no, r.message, r.ok ? 'succes' : 'erreur');
  };

  const importer = async (fichier: File) => {
    outilUtilise();
    const no = visite.current;
    const r = await importerCsv(module, acces, fichier, p.peutEcrire);
    if (r.ok) {
      await charger();
      p.surDonneesModifiees?.();
    }
    afficherSiPresent(no, r.message, r.ok ? 'succes' : 'erreur');
  };

  const whatsApp = async (fiche: Fiche) => {
    const no = visite.current;
    const r = await partagerFiche(module, fiche, p.structure.nomOrganisme ?? '', devise);
    afficherSiPresent(no, r.message, r.ok ? 'succes' : 'erreur');
  };

  const changerOrientationListe = (o: Orientation) => {
    enregistrerOrientation('liste', o);
    dispatch({ type: 'orientationListe', orientation: o });
  };

  const changerOrientationFiche = (o: Orientation) => {
    enregistrerOrientation('fiche', o);
    dispatch({ type: 'orientationFiche', orientation: o });
  };

  // ---------- back requests ----------
  useRetour(
    p.intercepterRetour,
    () => {
      const panneau = fermeturePanneau(e);
      if (panneau) return dispatch(panneau), true;
      for (const fermer of fermeturesDocuments.current) if (fermer()) return true;
      const retourVue = fermetureVue(e);
      if (retourVue) return envoyer(retourVue), true;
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
      if (visiteDuRendu === visite.current) afficher(texte, genre);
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
      contexte={{ ...contexte, visibles, orientationListe: e.orientationListe, orientationListeChoisie: e.listeChoisieIci, outilUtilise, changerOrientation: changerOrientationListe }}
      surOrientation={changerOrientationListe}
      surAlignement={() => {
        outilUtilise();
        alignement.basculer();
      }}
      surImporter={(f) => void importer(f)}
      surExporter={() => void exporter()}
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
        surChangement={changerChamp}
        surEnregistrer={() => void enregistrer()}
        surAnnuler={demanderRetourListe}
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
        contexte={{ ...contexte, changerOrientation: changerOrientationFiche }}
        surOrientation={changerOrientationFiche}
        surSupprimer={() => demanderSuppression([ficheOuverte.id], `cette fiche (${module.objetCentral})`)}
        surModifier={() => void ouvrirEdition(ficheOuverte)}
        surWhatsApp={() => void whatsApp(ficheOuverte)}
      />
    );
  } else {
    corps = (
      <VueListe
        module={module}
        fiches={fiches}
        apercu={apercuMontre !== null}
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
          ActionsSelection && <ActionsSelection {...contexte} selectionVisibles={selectionVisibles} orientationListe={e.orientationListe} changerOrientation={changerOrientationListe} />
        }
        changerEtat={(changement) => dispatch({ type: 'changerListe', changement })}
        surPlus={() => dispatch({ type: 'afficherPlus' })}
        surAjouter={ouvrirNouveau}
        surSupprimerSelection={() => demanderSuppression([...selection], `${selection.size} élément(s) sélectionné(s)`)}
        surCocher={(id) => dispatch({ type: 'cocher', id })}
        surToutSelectionner={() => dispatch({ type: 'toutSelectionner', visibles: visibles.map((f) => f.id) })}
        surOuvrir={ouvrirFiche}
        surModifier={(f) => void ouvrirEdition(f)}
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
        <BarreContexteModule titre={titreContexte} libelleDroite={vue === 'formulaire' ? 'Annuler' : 'Fermer'} surRetour={demanderRetourListe} />
      )}
      <EnTeteModule
        module={module}
        compte={fiches === null ? 'Chargement…' : texteCompte(visibles, p.peutEcrire)}
        telephone={p.telephone}
        liste={liste}
        outilsOuverts={e.outilsOuverts}
        outils={outils}
        surOutils={() => dispatch({ type: 'outils', ouverts: !e.outilsOuverts })}
        surRetourListe={demanderRetourListe}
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
          contexte={{ ...contexte, changerOrientation: changerOrientationFiche }}
          orientationFiche={e.orientationFiche}
          surFermer={() => dispatch({ type: 'feuilleLigne', fiche: null })}
          surOuvrir={() => ouvrirFiche(feuilleLigne)}
          surModifier={() => void ouvrirEdition(feuilleLigne)}
          surSupprimer={() => demanderSuppression([feuilleLigne.id], titreFiche(feuilleLigne))}
        />
      )}
      {e.suppression && (
        <DialogueSuppression
          libelle={e.suppression.libelle}
          enCours={e.suppressionEnCours}
          surAnnuler={() => dispatch({ type: 'fermerSuppression' })}
          surConfirmer={() => void confirmerSuppression()}
        />
      )}
      {e.dialogueSaisie && (
        <DialogueSaisie
          surContinuer={() => dispatch({ type: 'dialogueSaisie', ouvert: false })}
          surAbandonner={montrerListe}
          surEnregistrer={() => void enregistrer()}
        />
      )}
    </div>
  );
}
