// Remembered orientation of each kind of A4 document, in the browser's local storage.
// Reading never fails: an absent, unreadable or unknown value gives the recommended one.
import type { Orientation } from './geometrie';
import { stockageLocal, type Stockage } from '../commun/stockageLocal';

export const CLE_ORIENTATION = 'zerpal-doc-orientation-v1';

export type TypeDocument = 'fiche' | 'liste' | 'vierge' | 'contrat';
export type PreferencesOrientation = Record<TypeDocument | 'derniere', Orientation>;

export const TYPES_DOCUMENT: readonly TypeDocument[] = ['fiche', 'liste', 'vierge', 'contrat'];

/** Sheets and contracts read best upright; statements and blank forms need the width. */
export function orientationRecommandee(type: TypeDocument | 'derniere'): Orientation {
  return type === 'liste' || type === 'vierge' ? 'landscape' : 'portrait';
}

export function orientationsRecommandees(): PreferencesOrientation {
  return {
    fiche: 'portrait',
    liste: 'landscape',
    vierge: 'landscape',
    contrat: 'portrait',
    derniere: 'portrait',
  };
}

// One storage adapter for the whole front end; tests may pass their own.
export { stockageLocal, type Stockage };

function estOrientation(v: unknown): v is Orientation {
  return v === 'portrait' || v === 'landscape';
}

export function lireOrientations(stockage: Stockage | null = stockageLocal()): PreferencesOrientation {
  const resultat = orientationsRecommandees();
  let brut: unknown = null;
  try {
    const texte = stockage?.getItem(CLE_ORIENTATION);
    brut = texte ? JSON.parse(texte) : null;
  } catch {
    brut = null;
  }
  if (brut && typeof brut === 'object' && !Array.isArray(brut)) {
    const objet = brut as Record<string, unknown>;
    for (const cle of [...TYPES_DOCUMENT, 'derniere'] as const) {
      const v = objet[cle];
      if (estOrientation(v)) resultat[cle] = v;
    }
  }
  return resultat;
}

export function lireOrientation(type: TypeDocument, stockage: Stockage | null = stockageLocal()): Orientation {
  return lireOrientations(stockage)[type];
}

/** Records the choice for one document type; it also becomes the last orientation used. */
export function enregistrerOrientation(
  type: TypeDocument,
  orientation: Orientation,
  stockage: Stockage | null = stockageLocal(),
): PreferencesOrientation {
  const valeur: Orientation = orientation === 'landscape' ? 'landscape' : 'portrait';
  const nouvelles = { ...lireOrientations(stockage), [type]: valeur, derniere: valeur };
  try {
    stockage?.setItem(CLE_ORIENTATION, JSON.stringify(nouvelles));
  } catch {
    // A full or disabled storage only costs the memory of the choice, never the document.
  }
  return nouvelles;
}

export function retablirOrientations(stockage: Stockage | null = stockageLocal()): PreferencesOrientation {
  try {
    stockage?.removeItem(CLE_ORIENTATION);
  } catch {
    /* see enregistrerOrientation */
  }
  return orientationsRecommandees();
}
