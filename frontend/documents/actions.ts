// The document actions of a module screen, each answering the French message to show. The screen
// builds the model (modele.ts) and calls one of these; nothing here throws.
import { texteErreur } from '../hote';
import { LIBELLE_ORIENTATION, type Orientation } from './geometrie';
import { imprimerDocument } from './impression';
import './polices';
import { modeleVierge, nomFichierVierge, type ModeleDocument, type StructureDocument } from './modele';
import { exporterPdf } from './pdf';
import type { DefinitionModule } from '../modules/types';

export interface MessageAction {
  ok: boolean;
  message: string;
}

function libelle(orientation: Orientation | undefined): string {
  return LIBELLE_ORIENTATION[orientation === 'landscape' ? 'landscape' : 'portrait'];
}

/** "Exporter PDF" and "Exporter PDF sélection": generate, save, and say where it went. */
export async function exporterPdfAvecMessage(
  modele: ModeleDocument,
  nomFichier: string,
  ouvrirApres = false,
): Promise<MessageAction> {
  const l = libelle(modele.orientation);
  try {
    const r = await exporterPdf(modele, nomFichier, ouvrirApres);
    if (r.message) return { ok: r.ok, message: `${r.message} (${l})` };
    return r.ok ? { ok: true, message: `Export PDF terminé (${l}).` } : { ok: false, message: "Échec de l'export PDF." };
  } catch (e) {
    return { ok: false, message: `Erreur export PDF : ${texteErreur(e)}` };
  }
}

/** "Imprimer" and "Imprimer A4". */
export async function imprimerAvecMessage(modele: ModeleDocument): Promise<MessageAction> {
  const l = libelle(modele.orientation);
  try {
    const r = await imprimerDocument(modele);
    if (r.message) return { ok: r.ok, message: `${r.message} (${l})` };
    return r.ok ? { ok: true, message: `Impression prête (${l}).` } : { ok: false, message: 'Impression impossible.' };
  } catch (e) {
    return { ok: false, message: `Erreur impression : ${texteErreur(e)}` };
  }
}

/** "Fiche vierge": the blank paper form of a module, saved as "fiche-vierge-<module>-<orientation>.pdf". */
export async function ficheViergeAvecMessage(
  module: Pick<DefinitionModule, 'id' | 'nom' | 'objetCentral' | 'champs' | 'colonnes'>,
  structure: StructureDocument,
  orientation: Orientation,
): Promise<MessageAction> {
  const l = libelle(orientation);
  try {
    const modele = modeleVierge({ module, structure, orientation });
    const r = await exporterPdf(modele, nomFichierVierge(module.id, orientation));
    if (r.message) return { ok: r.ok, message: `${r.message} (${l})` };
    return r.ok ? { ok: true, message: `Fiche vierge PDF générée (${l}).` } : { ok: false, message: 'Échec fiche vierge.' };
  } catch {
    return { ok: false, message: 'Échec fiche vierge.' };
  }
}
