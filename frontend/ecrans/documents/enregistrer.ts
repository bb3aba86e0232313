// Joins the document actions to the module screen. Imported once by the entry point, before the
// first module screen is drawn.
import { enregistrerActionsDocuments } from '../module/emplacements';
import { ActionsFicheDocuments } from './ActionsFicheDocuments';
import { ActionsLigneDocuments } from './ActionsLigneDocuments';
import { ActionsSelectionDocuments } from './ActionsSelectionDocuments';
import { OutilsListeDocuments } from './OutilsListeDocuments';

enregistrerActionsDocuments({
  OutilsListe: OutilsListeDocuments,
  Selection: ActionsSelectionDocuments,
  Fiche: ActionsFicheDocuments,
  Ligne: ActionsLigneDocuments,
});
