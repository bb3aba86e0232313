// What the module screen does when the user acts: open a record, a new or an edit form, save,
// delete, import, export, share, change an orientation, go back to the list. Each handler
// dispatches to the screen's reducer (etatEcran.ts), runs the action (actionsModule.ts) and shows
// its message, but only in the visit it started in: a change of module or mode, or leaving the
// screen, raises the visit number and silences what ends later.

import type { Orientation } from '../../documents/geometrie';
import { enregistrerOrientation } from '../../documents/orientation';
import { appliquerCalculs } from '../../modules/registre';
import type { DefinitionModule, Fiche } from '../../modules/types';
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
import type { AccesFiches } from './ecriture';
import type { ActionEcran, EtatEcran, GenreMessage } from './etatEcran';
import { effacerBrouillon, lireBrouillon, valeursEdition, valeursNouveauFormulaire, versionDeBase } from './formulaire';
import type { Defilement } from './useDefilement';

export interface ContexteGestionnaires {
  module: DefinitionModule;
  formation: boolean;
  acces: AccesFiches;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  nomOrganisme: string;
  devise: string;
  etat: EtatEcran;
  dispatch: (action: ActionEcran) => void;
  /** The records the list shows (what an export saves). */
  visibles: readonly Fiche[];
  /** Reads the list again after a write. */
  charger: () => Promise<void>;
  defilement: Defilement;
  /** The visit number, raised on a change of module or mode and when the screen goes. */
  visite: { readonly current: number };
  surDonneesModifiees?: () => void;
}

export type Gestionnaires = ReturnType<typeof creerGestionnaires>;

export function creerGestionnaires(c: ContexteGestionnaires) {
  const { module, formation, acces, etat: e, dispatch, defilement } = c;
  const afficher = (texte: string, genre: GenreMessage = 'info') => dispatch({ type: 'message', texte, genre });
  /** The message of an action started during visit `no`, if the user is still there. */
  const afficherSiPresent = (no: number, texte: string, genre: GenreMessage) => {
    if (no === c.visite.current && texte) afficher(texte, genre);
  };
  /** After a write: the list read again, the shell told. */
  const apresEcriture = async () => {
    await c.charger();
    c.surDonneesModifiees?.();
  };

  /** A view change; back on the list (unless a dirty form's guard stops it) the scroll comes back. */
  const envoyer = (action: ActionEcran) => {
    if (action.type === 'montrerListe' || (action.type === 'demanderRetourListe' && !(e.vue === 'formulaire' && e.form?.sale)))
      defilement.restaurerAuRetour();
    dispatch(action);
  };
  const montrerListe = () => envoyer({ type: 'montrerListe' });
  const quitterListePour = (action: ActionEcran) => {
    defilement.quitter();
    dispatch(action);
    window.scrollTo(0, 0);
  };

  const enregistrer = async () => {
    const { form } = e;
    if (!form || e.enregistrementEnCours) return;
    const no = c.visite.current;
    dispatch({ type: 'enregistrementEnCours', enCours: true });
    try {
      const r = await enregistrerFormulaire(module, acces, form, c.peutEcrire);
      if (r.erreurs && r.valeurs) return dispatch({ type: 'formulaireRefuse', valeurs: r.valeurs, erreurs: r.erreurs });
      if (!r.ok) {
        afficherSiPresent(no, r.message, 'erreur');
        dispatch({ type: 'dialogueSaisie', ouvert: false });
        if (r.conflit) {
          defilement.restaurerAuRetour();
          dispatch({ type: 'conflit' });
        }
        return;
      }
      if (!form.base) effacerBrouillon(module.id, formation);
      afficherSiPresent(no, r.message, 'succes');
      montrerListe();
      await apresEcriture();
    } finally {
      dispatch({ type: 'enregistrementEnCours', enCours: false });
    }
  };

  const confirmerSuppression = async () => {
    if (!e.suppression || e.suppressionEnCours) return;
    const { ids } = e.suppression;
    const no = c.visite.current;
    dispatch({ type: 'suppressionEnCours', enCours: true });
    try {
      const r = await supprimerSelection(acces, ids);
      dispatch({ type: 'fermerSuppression' });
      if (r.ok) {
        if (e.vue === 'fiche' && e.ficheOuverte && ids.includes(e.ficheOuverte.id)) defilement.restaurerAuRetour();
        dispatch({ type: 'supprimees', ids });
      }
      afficherSiPresent(no, r.message, r.ok ? 'succes' : 'erreur');
      await apresEcriture();
    } finally {
      dispatch({ type: 'suppressionEnCours', enCours: false });
    }
  };

  const outilUtilise = () => dispatch({ type: 'outils', ouverts: false });
  const changerOrientation = (cible: 'liste' | 'fiche') => (o: Orientation) => {
    enregistrerOrientation(cible, o);
    dispatch(cible === 'liste' ? { type: 'orientationListe', orientation: o } : { type: 'orientationFiche', orientation: o });
  };

  return {
    afficher,
    envoyer,
    montrerListe,
    /** "Annuler", "Retour", "Fermer", "Retour à la liste", a back request: the guard first. */
    demanderRetourListe: () => envoyer({ type: 'demanderRetourListe' }),
    ouvrirFiche: (fiche: Fiche) => quitterListePour({ type: 'ouvrirFiche', fiche }),
    ouvrirNouveau: () => {
      if (!c.peutEcrire) return afficher(REFUS_CREATION, 'erreur');
      const valeurs = valeursNouveauFormulaire(module, lireBrouillon(module.id, formation));
      quitterListePour({ type: 'ouvrirFormulaire', form: { valeurs, erreurs: {}, base: null, versionBase: 1, sale: false } });
    },
    ouvrirEdition: async (fiche: Fiche) => {
      if (!c.peutEcrire) return afficher(REFUS_MODIFICATION, 'erreur');
      // The form starts from the record as stored now: the list may predate a change made on
      // another device, and saving its older values would undo that change.
      const base = (await acces.lire(fiche.id).catch(() => undefined)) ?? fiche;
      quitterListePour({ type: 'ouvrirFormulaire', form: { valeurs: valeursEdition(module, base), erreurs: {}, base, versionBase: versionDeBase(base), sale: false } });
    },
    changerChamp: (cle: string, valeur: unknown) => dispatch({ type: 'champModifie', cle, valeur, calculer: (v) => appliquerCalculs(module, v) }),
    enregistrer,
    demanderSuppression: (ids: string[], libelle: string) => {
      if (!c.peutSupprimer) return afficher(REFUS_SUPPRESSION, 'erreur');
      dispatch({ type: 'demanderSuppression', suppression: { ids, libelle } });
    },
    confirmerSuppression,
    outilUtilise,
    exporter: async () => {
      outilUtilise();
      const no = c.visite.current;
      const r = await exporterListeCsv(module, c.visibles);
      afficherSiPresent(no, r.message, r.ok ? 'succes' : 'erreur');
    },
    importer: async (fichier: File) => {
      outilUtilise();
      const no = c.visite.current;
      const r = await importerCsv(module, acces, fichier, c.peutEcrire);
      if (r.ok) await apresEcriture();
      afficherSiPresent(no, r.message, r.ok ? 'succes' : 'erreur');
    },
    whatsApp: async (fiche: Fiche) => {
      const no = c.visite.current;
      const r = await partagerFiche(module, fiche, c.nomOrganisme, c.devise);
      afficherSiPresent(no, r.message, r.ok ? 'succes' : 'erreur');
    },
    changerOrientationListe: changerOrientation('liste'),
    changerOrientationFiche: changerOrientation('fiche'),
  };
}
