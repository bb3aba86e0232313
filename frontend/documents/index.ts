// A4 documents: what the screens call. The PDF builder itself is loaded on first use only.
export {
  GEOMETRIES,
  LIBELLE_ORIENTATION,
  LIBELLE_ORIENTATION_COURT,
  LIBELLE_ORIENTATION_PIED,
  REMBOURRAGE,
  geometrie,
  type AlignementH,
  type AlignementV,
  type Densite,
  type Orientation,
} from './geometrie';
export {
  CLE_ORIENTATION,
  enregistrerOrientation,
  lireOrientation,
  lireOrientations,
  orientationRecommandee,
  orientationsRecommandees,
  retablirOrientations,
  type PreferencesOrientation,
  type TypeDocument,
} from './orientation';
export {
  CLE_ALIGNEMENT,
  ID_ENTETE,
  alignementParDefaut,
  alignementsVides,
  cleCellule,
  definirDensiteGlobale,
  definirDispositionCellule,
  definirDispositionColonne,
  dispositionResolue,
  ecrireAlignementsModule,
  lireAlignementsModule,
  nombrePersonnalisations,
  reinitialiserAlignementsModule,
  type DispositionCellule,
  type DispositionResolue,
  type PreferencesAlignement,
} from './alignement';
export {
  colonnesEtat,
  modeleFiche,
  modeleListe,
  modeleVierge,
  nomFichierApercu,
  nomFichierExport,
  nomFichierVierge,
  referenceEnregistrement,
  titreEtat,
  titreSelection,
  titreVierge,
  type ModeleDocument,
  type StructureDocument,
  type TypeDocumentModele,
} from './modele';
export { exporterPdf, genererPdf } from './pdf';
export { imprimerDocument, pageImpression, type ResultatImpression } from './impression';
export { exporterPdfAvecMessage, ficheViergeAvecMessage, imprimerAvecMessage, type MessageAction } from './actions';
export { SelecteurOrientation, LIBELLE_GROUPE_ORIENTATION, type ProprietesSelecteurOrientation } from '../ui/SelecteurOrientation';
export { VisualiseurA4 } from '../ecrans/documents/visualiseur/VisualiseurA4';
export type { DocumentVisualiseur, ProprietesVisualiseur, SectionDocument } from '../ecrans/documents/visualiseur/typesVisualiseur';
