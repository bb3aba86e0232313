// The places where the document actions (preview, print, PDF export, blank form) join the
// module screen. The screen renders whatever is registered here, in the order its layout
// gives; with nothing registered those places stay empty. Each component receives what it
// needs to build its document and reports through `afficherMessage`.

import type { ComponentType } from 'preact';
import type { Orientation } from '../../documents/geometrie';
import type { PreferencesAlignement } from '../../documents/alignement';
import type { StructureDocument } from '../../documents/modele';
import type { DefinitionModule, Fiche } from '../../modules/types';

export interface ContexteDocuments {
  module: DefinitionModule;
  structure: StructureDocument;
  devise: string;
  telephone: boolean;
  alignements: PreferencesAlignement;
  afficherMessage: (texte: string, genre?: 'info' | 'succes' | 'erreur') => void;
  /**
   * Registers something that closes on a back request (an open preview); it is offered the
   * request after the screen's dialogs and before the form or sheet. Returns the unregistering
   * function.
   */
  intercepterRetour: (fermer: () => boolean) => () => void;
  /**
   * Follows an orientation chosen inside the viewer: the screen's own selector for this
   * document (the list's or the sheet's) switches with it and later exports use it.
   */
  changerOrientation?: (orientation: Orientation) => void;
}

export interface ContexteOutilsListe extends ContexteDocuments {
  /** The records listed, in on-screen order. */
  visibles: readonly Fiche[];
  orientationListe: Orientation;
  /** The list orientation was changed in this screen (the blank form then follows it). */
  orientationListeChoisie: boolean;
  /** Closes the phone tools panel after a tool was used. */
  outilUtilise: () => void;
}

export interface ContexteSelection extends ContexteDocuments {
  /** The selected records that are listed, in on-screen order. */
  selectionVisibles: readonly Fiche[];
  orientationListe: Orientation;
}

export interface ContexteFiche extends ContexteDocuments {
  fiche: Fiche;
  orientationFiche: Orientation;
}

export interface ContexteLigne extends ContexteDocuments {
  fiche: Fiche;
  orientationFiche: Orientation;
  /** Closes the phone action sheet. */
  fermer: () => void;
}

export interface ActionsDocuments {
  /** After "Alignement" in the tools: "Aperçu", "Fiche vierge". */
  OutilsListe?: ComponentType<ContexteOutilsListe>;
  /** Beside "Supprimer (<n>)": "Exporter PDF sélection". */
  Selection?: ComponentType<ContexteSelection>;
  /** After the sheet's orientation selector: "Aperçu", "Imprimer", "Exporter PDF" / "PDF interne". */
  Fiche?: ComponentType<ContexteFiche>;
  /** In the phone action sheet, after "Modifier l'enregistrement": "Consulter / PDF A4 interne", "Imprimer A4". */
  Ligne?: ComponentType<ContexteLigne>;
}

let actions: ActionsDocuments = {};

export function enregistrerActionsDocuments(nouvelles: ActionsDocuments): void {
  actions = { ...actions, ...nouvelles };
}

export function actionsDocuments(): ActionsDocuments {
  return actions;
}
