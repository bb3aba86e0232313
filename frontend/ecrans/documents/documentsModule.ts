// The documents a module screen hands to the PDF, the print page and the A4 viewer: the statement
// of listed or selected records, the sheet of one record, and the orientation of the blank form.
// Pure: everything comes from the screen's context.
import type { ContexteDocuments, ContexteOutilsListe } from '../module/emplacements';
import type { Fiche } from '../../modules/types';
import type { MessageAction } from '../../documents/actions';
import type { Orientation } from '../../documents/geometrie';
import { modeleFiche, modeleListe, nomFichierApercu, nomFichierExport, type ModeleDocument } from '../../documents/modele';
import { lireOrientation } from '../../documents/orientation';
import type { DocumentVisualiseur } from './visualiseur/typesVisualiseur';

type Contexte = Pick<ContexteDocuments, 'module' | 'structure' | 'alignements'>;

/** A statement of records in their on-screen order ("État — <module>" or "<module> — Sélection"). */
export function documentListe(
  ctx: Contexte,
  fiches: readonly Fiche[],
  orientation: Orientation,
  titre: string,
): DocumentVisualiseur {
  const modele = modeleListe({ module: ctx.module, fiches, structure: ctx.structure, orientation, titre, alignements: ctx.alignements });
  return avecNomApercu(modele, ctx, orientation);
}

/** The sheet of one record. */
export function documentFiche(ctx: Contexte, fiche: Fiche, orientation: Orientation): DocumentVisualiseur {
  return avecNomApercu(modeleFiche({ module: ctx.module, fiche, structure: ctx.structure, orientation }), ctx, orientation);
}

// Saved from the viewer, the file keeps a stable name ("module1-portrait.pdf"); an export from the
// screen carries the instant so that successive exports never overwrite each other.
function avecNomApercu(modele: ModeleDocument, ctx: Contexte, orientation: Orientation): DocumentVisualiseur {
  return { ...modele, nomFichierPdf: nomFichierApercu(ctx.module.id, orientation) };
}

export function nomExport(ctx: Contexte, orientation: Orientation, maintenantMs = Date.now()): string {
  return nomFichierExport(ctx.module.id, orientation, maintenantMs);
}

/** The blank form follows the list orientation once the user chose it on this screen. */
export function orientationVierge(
  ctx: Pick<ContexteOutilsListe, 'orientationListe' | 'orientationListeChoisie'>,
  lire: () => Orientation = () => lireOrientation('vierge'),
): Orientation {
  return ctx.orientationListeChoisie ? ctx.orientationListe : lire();
}

export function genreMessage(r: MessageAction): 'succes' | 'erreur' {
  return r.ok ? 'succes' : 'erreur';
}
