// Cutting a document into the viewer's A4 pages: 16 rows upright, 10 on the side; the totals
// row and the signature belong to the last page only.
import { geometrie, type Orientation } from '../../../documents/geometrie';

export interface PageApercu {
  numero: number;
  /** First body row of the page and the row after its last. */
  debut: number;
  fin: number;
  derniere: boolean;
}

export function paginer(nbLignes: number, orientation: Orientation | undefined, avecSections = false): PageApercu[] {
  // A document with text sections stays one page holding every row.
  const parPage = avecSections ? Math.max(1, nbLignes) : geometrie(orientation).lignesParPageApercu;
  const total = Math.max(1, Math.ceil(nbLignes / parPage));
  return Array.from({ length: total }, (_, i) => ({
    numero: i + 1,
    debut: i * parPage,
    fin: Math.min(nbLignes, (i + 1) * parPage),
    derniere: i === total - 1,
  }));
}
