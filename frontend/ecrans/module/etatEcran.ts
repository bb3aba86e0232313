// The module screen's state and its transitions, without rendering or storage: which view is
// shown, the form, the sheet, the dialogs and panels, the selection, the list state and the
// information message. The screen dispatches actions; side effects (reading, writing, drafts,
// scrolling) stay in the screen and its hooks.

import type { Orientation } from '../../documents/geometrie';
import type { Fiche, ValeursFiche } from '../../modules/types';
import type { VueModule } from '../../services/navigation';
import { LIGNES_INITIALES, type EtatListe } from '../../liste';

export { LIGNES_INITIALES };
/** Rows drawn after the first ones, each time the user scrolls to the end (a 10 000-record list opens at once). */
export const LIGNES_PAR_SUITE = 200;

export interface EtatFormulaire {
  valeurs: ValeursFiche;
  erreurs: Record<string, string>;
  /** The record being edited (its id, version and creation date), none for a new record. */
  base: Fiche | null;
  versionBase: number;
  sale: boolean;
}

export type GenreMessage = 'info' | 'succes' | 'erreur';

export interface Message {
  texte: string;
  genre: GenreMessage;
  /** Raised for every message shown, so that the same text shown again is brought into view again. */
  numero: number;
}

export interface Suppression {
  ids: string[];
  libelle: string;
}

export interface EtatEcran {
  vue: VueModule;
  liste: EtatListe;
  /** Rows of the list drawn so far. */
  limite: number;
  selection: ReadonlySet<string>;
  ficheOuverte: Fiche | null;
  form: EtatFormulaire | null;
  enregistrementEnCours: boolean;
  message: Message | null;
  suppression: Suppression | null;
  suppressionEnCours: boolean;
  dialogueSaisie: boolean;
  outilsOuverts: boolean;
  /** The record whose phone action sheet is open. */
  feuilleLigne: Fiche | null;
  orientationListe: Orientation;
  orientationFiche: Orientation;
  /** The user chose the list orientation in this screen (the blank form then follows it). */
  listeChoisieIci: boolean;
}

/** What a screen starts from (and a change of module or training mode returns to). */
export interface Depart {
  liste: EtatListe;
  limite: number;
  orientationListe: Orientation;
  orientationFiche: Orientation;
}

export type ActionEcran =
  | { type: 'reinitialiser'; depart: Depart }
  | { type: 'changerListe'; changement: Partial<EtatListe> }
  | { type: 'afficherPlus' }
  | { type: 'montrerListe' }
  | { type: 'demanderRetourListe' }
  | { type: 'ouvrirFiche'; fiche: Fiche }
  | { type: 'fichesRelues'; fiches: readonly Fiche[] }
  | { type: 'ouvrirFormulaire'; form: EtatFormulaire }
  /** `calculer` fills the computed fields (the module's formulas, pure). */
  | { type: 'champModifie'; cle: string; valeur: unknown; calculer: (valeurs: ValeursFiche) => ValeursFiche }
  | { type: 'formulaireRefuse'; valeurs: ValeursFiche; erreurs: Record<string, string> }
  | { type: 'enregistrementEnCours'; enCours: boolean }
  | { type: 'conflit' }
  | { type: 'message'; texte: string; genre: GenreMessage }
  | { type: 'fermerMessage' }
  | { type: 'demanderSuppression'; suppression: Suppression }
  | { type: 'fermerSuppression' }
  | { type: 'suppressionEnCours'; enCours: boolean }
  | { type: 'supprimees'; ids: readonly string[] }
  | { type: 'dialogueSaisie'; ouvert: boolean }
  | { type: 'outils'; ouverts: boolean }
  | { type: 'feuilleLigne'; fiche: Fiche | null }
  | { type: 'cocher'; id: string }
  | { type: 'toutSelectionner'; visibles: readonly string[] }
  | { type: 'orientationListe'; orientation: Orientation }
  | { type: 'orientationFiche'; orientation: Orientation };

export function etatInitial(depart: Depart): EtatEcran {
  return {
    vue: 'liste',
    liste: { ...depart.liste },
    limite: depart.limite,
    selection: new Set(),
    ficheOuverte: null,
    form: null,
    enregistrementEnCours: false,
    message: null,
    suppression: null,
    suppressionEnCours: false,
    dialogueSaisie: false,
    outilsOuverts: false,
    feuilleLigne: null,
    orientationListe: depart.orientationListe,
    orientationFiche: depart.orientationFiche,
    listeChoisieIci: false,
  };
}

const versListe = (e: EtatEcran): EtatEcran => ({ ...e, form: null, ficheOuverte: null, dialogueSaisie: false, vue: 'liste' });

export function reduireEcran(e: EtatEcran, a: ActionEcran): EtatEcran {
  switch (a.type) {
    case 'reinitialiser':
      // Another module or mode: back to the list with everything cleared, the message included.
      // Work in progress keeps its flag until it ends.
      return { ...etatInitial(a.depart), enregistrementEnCours: e.enregistrementEnCours, suppressionEnCours: e.suppressionEnCours };
    case 'changerListe':
      return { ...e, liste: { ...e.liste, ...a.changement }, limite: LIGNES_INITIALES };
    case 'afficherPlus':
      return { ...e, limite: e.limite + LIGNES_PAR_SUITE };
    case 'montrerListe':
      return versListe(e);
    case 'demanderRetourListe':
      // Unsaved changes in the form: the guard asks first.
      return e.vue === 'formulaire' && e.form?.sale ? { ...e, dialogueSaisie: true } : versListe(e);
    case 'ouvrirFiche':
      return { ...e, feuilleLigne: null, ficheOuverte: a.fiche, vue: 'fiche' };
    case 'fichesRelues': {
      // A sheet shows the freshly read version of its record.
      const ouverte = e.ficheOuverte;
      if (!ouverte) return e;
      const fraiche = a.fiches.find((f) => f.id === ouverte.id);
      return fraiche && fraiche !== ouverte ? { ...e, ficheOuverte: fraiche } : e;
    }
    case 'ouvrirFormulaire':
      return { ...e, feuilleLigne: null, form: a.form, dialogueSaisie: false, vue: 'formulaire' };
    case 'champModifie': {
      if (!e.form) return e;
      const { [a.cle]: _efface, ...erreurs } = e.form.erreurs;
      const valeurs = a.calculer({ ...e.form.valeurs, [a.cle]: a.valeur });
      return { ...e, form: { ...e.form, valeurs, erreurs, sale: true } };
    }
    case 'formulaireRefuse':
      return e.form ? { ...e, form: { ...e.form, valeurs: a.valeurs, erreurs: a.erreurs }, dialogueSaisie: false } : e;
    case 'enregistrementEnCours':
      return { ...e, enregistrementEnCours: a.enCours };
    case 'conflit':
      // The shell's conflict dialog takes over: the form is left without a guard.
      return versListe({ ...e, form: e.form ? { ...e.form, sale: false } : e.form });
    case 'message':
      return { ...e, message: { texte: a.texte, genre: a.genre, numero: (e.message?.numero ?? 0) + 1 } };
    case 'fermerMessage':
      return { ...e, message: null };
    case 'demanderSuppression':
      return { ...e, feuilleLigne: null, suppression: a.suppression };
    case 'fermerSuppression':
      return { ...e, suppression: null };
    case 'suppressionEnCours':
      return { ...e, suppressionEnCours: a.enCours };
    case 'supprimees': {
      const selection = new Set([...e.selection].filter((id) => !a.ids.includes(id)));
      const suivant = { ...e, selection };
      return e.vue === 'fiche' && e.ficheOuverte && a.ids.includes(e.ficheOuverte.id) ? versListe(suivant) : suivant;
    }
    case 'dialogueSaisie':
      return { ...e, dialogueSaisie: a.ouvert };
    case 'outils':
      return { ...e, outilsOuverts: a.ouverts };
    case 'feuilleLigne':
      return { ...e, feuilleLigne: a.fiche };
    case 'cocher': {
      const selection = new Set(e.selection);
      if (selection.has(a.id)) selection.delete(a.id);
      else selection.add(a.id);
      return { ...e, selection };
    }
    case 'toutSelectionner':
      // As many selected as visible: the header box clears the selection.
      return { ...e, selection: e.selection.size === a.visibles.length ? new Set() : new Set(a.visibles) };
    case 'orientationListe':
      return { ...e, orientationListe: a.orientation, listeChoisieIci: true };
    case 'orientationFiche':
      return { ...e, orientationFiche: a.orientation };
  }
}

/**
 * The screen's own dialog or panel a back request or Escape closes first, in this order: the
 * leave-form dialog, the tools panel, the row action sheet, the delete confirmation.
 */
export function fermeturePanneau(e: EtatEcran): ActionEcran | null {
  if (e.dialogueSaisie) return { type: 'dialogueSaisie', ouvert: false };
  if (e.outilsOuverts) return { type: 'outils', ouverts: false };
  if (e.feuilleLigne) return { type: 'feuilleLigne', fiche: null };
  if (e.suppression) return { type: 'fermerSuppression' };
  return null;
}

/** Once no panel nor document view is open, a back request returns the form or sheet to the list. */
export function fermetureVue(e: EtatEcran): ActionEcran | null {
  return e.vue === 'liste' ? null : { type: 'demanderRetourListe' };
}
