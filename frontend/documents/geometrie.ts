// Page geometry and fixed looks of every A4 document: one set of values per orientation, the
// padding per table density, and the colours shared by the PDF, the print page and the viewer.

export type Orientation = 'portrait' | 'landscape';
export type Densite = 'compact' | 'normal' | 'confort';
export type AlignementH = 'left' | 'center' | 'right';
export type AlignementV = 'top' | 'middle' | 'bottom';

export interface GeometriePage {
  orientation: Orientation;
  largeurPt: number;
  hauteurPt: number;
  largeurUtilePt: number;
  margePt: number;
  margeCssMm: number;
  maxColonnes: number;
  maxChampsVierge: number;
  taillePolicePt: number;
  maxLargeurApercuPx: number;
  /** Rows of a table on one page of the in-app viewer. */
  lignesParPageApercu: number;
  /** The sheet of the viewer, A4 at 96 pixels per inch. */
  largeurFeuillePx: number;
  hauteurFeuillePx: number;
}

export const GEOMETRIES: Record<Orientation, GeometriePage> = {
  portrait: {
    orientation: 'portrait',
    largeurPt: 595.28,
    hauteurPt: 841.89,
    largeurUtilePt: 539,
    margePt: 28,
    margeCssMm: 12,
    maxColonnes: 6,
    maxChampsVierge: 5,
    taillePolicePt: 9,
    maxLargeurApercuPx: 794,
    lignesParPageApercu: 16,
    largeurFeuillePx: 794,
    hauteurFeuillePx: 1123,
  },
  landscape: {
    orientation: 'landscape',
    largeurPt: 841.89,
    hauteurPt: 595.28,
    largeurUtilePt: 786,
    margePt: 28,
    margeCssMm: 10,
    maxColonnes: 9,
    maxChampsVierge: 8,
    taillePolicePt: 8.5,
    maxLargeurApercuPx: 1080,
    lignesParPageApercu: 10,
    largeurFeuillePx: 1123,
    hauteurFeuillePx: 794,
  },
};

export const LIBELLE_ORIENTATION: Record<Orientation, string> = {
  portrait: 'Portrait (A4 vertical)',
  landscape: 'Paysage (A4 horizontal)',
};
export const LIBELLE_ORIENTATION_COURT: Record<Orientation, string> = {
  portrait: 'Portrait',
  landscape: 'Paysage',
};
export const LIBELLE_ORIENTATION_PIED: Record<Orientation, string> = {
  portrait: 'A4 Portrait',
  landscape: 'A4 Paysage',
};

/** Anything that is not exactly "landscape" is drawn in portrait. */
export function geometrie(orientation: Orientation | undefined): GeometriePage {
  return orientation === 'landscape' ? GEOMETRIES.landscape : GEOMETRIES.portrait;
}

export interface RembourrageDensite {
  /** CSS padding of HTML cells (print page, viewer): "vertical horizontal". */
  css: string;
  /** PDF table padding in points. */
  pdfHorizontalPt: number;
  pdfVerticalPt: number;
  /** Unit of the margins that stand in for vertical alignment in the PDF. */
  uniteVerticalePt: number;
}

export const REMBOURRAGE: Record<Densite, RembourrageDensite> = {
  compact: { css: '6px 9px', pdfHorizontalPt: 3.5, pdfVerticalPt: 3, uniteVerticalePt: 1.5 },
  normal: { css: '10px 12px', pdfHorizontalPt: 5, pdfVerticalPt: 4.8, uniteVerticalePt: 2.5 },
  confort: { css: '14px 16px', pdfHorizontalPt: 7.5, pdfVerticalPt: 7.2, uniteVerticalePt: 4 },
};

export const DENSITES: readonly Densite[] = ['compact', 'normal', 'confort'];
export const ALIGNEMENTS_H: readonly AlignementH[] = ['left', 'center', 'right'];
export const ALIGNEMENTS_V: readonly AlignementV[] = ['top', 'middle', 'bottom'];

/** The house colours of the paperwork. */
export const COULEURS = {
  bleu: '#1D3F91',
  or: '#E8A808',
  texte: '#111318',
  mentions: '#334155',
  zebre: '#F8FAFC',
  totaux: '#E4E7EC',
  filetFort: '#64748B',
  filetFin: '#94A3B8',
  signatureLigne: '#475569',
  discret: '#5A6070',
  gris: '#64748B',
  filetEnteteHtml: '#93A8D8',
  filetPied: '#CBD5E1',
  fondScene: '#334155',
} as const;

/** Share of the usable width drawn in blue in the colour band; the rest is gold. */
export const PART_BANDE_BLEUE = 0.74;
