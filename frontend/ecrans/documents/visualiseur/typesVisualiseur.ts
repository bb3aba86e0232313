// What the A4 viewer is handed: the document model plus a few display extras and actions.
import type { Orientation } from '../../../documents/geometrie';
import type { ModeleDocument } from '../../../documents/modele';

export interface SectionDocument {
  titre: string;
  paragraphes: string[];
  points?: string[];
  tableau?: { entetes: string[]; lignes: string[][] };
  encadre?: 'juridique' | 'simple';
}

export interface DocumentVisualiseur extends ModeleDocument {
  /** Line under the title; by default the format and the number of columns. */
  sousTitre?: string;
  sections?: SectionDocument[];
  mentionValidationJuridique?: string;
  /** When present the signature area has a second box for a handwritten signature. */
  mentionSignatureSecondaire?: string;
  /** The PDF of the same document; by default it is generated from the model. */
  genererPdfBase64?: () => Promise<string>;
  /** File name for saving and sharing; by default "document-zerpal-<orientation>.pdf". */
  nomFichierPdf?: string;
}

/** An action of the caller; the text it answers, if any, is shown in the status line. */
export type ActionVisualiseur = () => Promise<string | void> | string | void;

export interface ProprietesVisualiseur {
  document: DocumentVisualiseur;
  onFermer: () => void;
  /**
   * The caller rebuilds its model in the new orientation (a statement gains columns in landscape).
   * Without it the viewer redraws the same model on the other orientation. The preference of the
   * document type is recorded by the viewer in both cases.
   */
  onChangerOrientation?: (orientation: Orientation) => void;
  /** Replaces the print of the model. */
  onImprimer?: ActionVisualiseur;
  /** Replaces the save of the PDF. */
  onEnregistrerPdf?: ActionVisualiseur;
  /** Share action of the caller (the WhatsApp summary of a record); by default the PDF is saved to share. */
  onPartager?: ActionVisualiseur;
  /** Offers "Externe" (save and open in a PDF application); by default only in the desktop window. */
  proposerExterne?: boolean;
  /** Status of an operation run by the caller. */
  statutOperation?: string;
}
