// The PDF layout of an A4 document, as a declarative definition for the PDF builder. Pure: no
// builder, no DOM, so the drawing rules are tested on the definition and on real files.
import {
  COULEURS,
  LIBELLE_ORIENTATION_PIED,
  PART_BANDE_BLEUE,
  REMBOURRAGE,
  geometrie,
  type AlignementH,
  type Densite,
  type Orientation,
} from './geometrie';
import type { DispositionCellule } from './alignement';
import { largeursEffectives, titreMajuscules, type ModeleDocument } from './modele';

/** The part of the builder's vocabulary we write; its own types are not published for 0.2. */
export type NoeudPdf = { [cle: string]: unknown } | string;
export interface DefinitionPdf {
  pageSize: 'A4';
  pageOrientation: Orientation;
  pageMargins: [number, number, number, number];
  info: Record<string, string>;
  defaultStyle: { font: string; fontSize: number; color: string };
  content: NoeudPdf[];
  footer: (page: number, total: number) => NoeudPdf;
}

interface CelluleTableau {
  text: string;
  bold?: boolean;
  color?: string;
  fillColor?: string;
  alignment: AlignementH;
  margin?: [number, number, number, number];
}

export const MARGES_PAGE_PT: [number, number, number, number] = [28, 28, 28, 42];

/** Text size of the table: smaller when many columns share the width. */
export function taillePoliceTableau(orientation: Orientation, nbColonnes: number): number {
  if (orientation === 'landscape') return nbColonnes >= 8 ? 8 : 8.5;
  return nbColonnes >= 6 ? 8.2 : 9;
}

/** Horizontal and vertical padding of table cells; portrait gives up half a point sideways. */
export function rembourrageTableau(densite: Densite | undefined, orientation: Orientation): { h: number; v: number } {
  const r = REMBOURRAGE[densite ?? 'normal'] ?? REMBOURRAGE.normal;
  const h = orientation === 'portrait' ? Math.max(3.5, r.pdfHorizontalPt - 0.5) : r.pdfHorizontalPt;
  return { h, v: r.pdfVerticalPt };
}

/**
 * The builder cannot align vertically inside a cell, so extra space stands in for it: "top" adds
 * room below the text, "bottom" above it, and "middle" in a comfortable cell on both sides.
 */
export function margeVerticale(disposition: DispositionCellule | undefined): [number, number, number, number] | undefined {
  const unite = REMBOURRAGE[disposition?.pad ?? 'normal'].uniteVerticalePt;
  switch (disposition?.v) {
    case 'top':
      return [0, 0, 0, 2 * unite];
    case 'bottom':
      return [0, 2 * unite, 0, 0];
    case 'middle':
      return disposition.pad === 'confort' ? [0, unite, 0, unite] : undefined;
    default:
      return undefined;
  }
}

function cellule(texte: string, h: AlignementH, disposition?: DispositionCellule): CelluleTableau {
  const c: CelluleTableau = { text: texte, alignment: h };
  const marge = margeVerticale(disposition);
  if (marge) c.margin = marge;
  return c;
}

function bandeCouleur(largeur: number): NoeudPdf {
  const bleu = Math.round(largeur * PART_BANDE_BLEUE);
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: COULEURS.bleu },
      { type: 'rect', x: bleu, y: 0, w: largeur - bleu, h: 5, color: COULEURS.or },
    ],
    margin: [0, 0, 0, 10],
  };
}

function lignesTexte(texte: string | undefined): string[] {
  return (texte ?? '').split(/\r?\n/).map((l) => l.trim()).filter((l) => l !== '');
}

function entete(modele: ModeleDocument): NoeudPdf {
  const s = modele.structure;
  const gauche = [s.nomOrganisme ?? '', ...(s.niveaux ?? [])].filter((l) => l.trim() !== '');
  const droite = lignesTexte(s.mentionsDroite);
  if (modele.reference) droite.push(`Réf. : ${modele.reference}`);
  droite.push(`Date : ${modele.dateDocument}`);
  const logo = s.afficherLogo && s.logoDataUrl ? [{ image: s.logoDataUrl, fit: [96, 54], alignment: 'center' }] : [];
  return {
    columns: [
      { width: '*', stack: gauche, fontSize: 9.5, bold: true, color: COULEURS.bleu, alignment: 'left' },
      { width: 108, stack: logo },
      { width: '*', stack: droite, fontSize: 8.5, color: COULEURS.mentions, alignment: 'right' },
    ],
    columnGap: 10,
    margin: [0, 0, 0, 10],
  };
}

function doubleFilet(largeur: number): NoeudPdf {
  // The y of a line is its centre: the gold line sits 3 points under the blue one's lower edge.
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0.75, x2: largeur, y2: 0.75, lineWidth: 1.5, lineColor: COULEURS.bleu },
      { type: 'line', x1: 0, y1: 4.9, x2: largeur, y2: 4.9, lineWidth: 0.8, lineColor: COULEURS.or },
    ],
    margin: [0, 0, 0, 14],
  };
}

function tableau(modele: ModeleDocument, orientation: Orientation): NoeudPdf {
  const n = modele.entetes.length;
  const alignCol = (i: number): AlignementH => modele.alignements[i] ?? 'left';
  const corps: CelluleTableau[][] = [];
  corps.push(
    modele.entetes.map((texte, i) => {
      const d = modele.alignementsEntetes?.[i];
      return { ...cellule(texte, d?.h ?? alignCol(i), d), bold: true, color: '#FFFFFF', fillColor: COULEURS.bleu };
    }),
  );
  modele.lignes.forEach((ligne, r) => {
    corps.push(
      Array.from({ length: n }, (_, i) => {
        const d = modele.alignementsCellules?.[r]?.[i];
        const c = cellule(ligne[i] ?? '', d?.h ?? alignCol(i), d);
        // The 2nd, 4th… body rows are shaded.
        if (r % 2 === 1) c.fillColor = COULEURS.zebre;
        return c;
      }),
    );
  });
  if (modele.ligneTotaux) {
    const totaux = modele.ligneTotaux;
    corps.push(
      Array.from({ length: n }, (_, i) => ({ text: totaux[i] ?? '', bold: true, fillColor: COULEURS.totaux, alignment: alignCol(i) })),
    );
  }
  const pad = rembourrageTableau(modele.densiteTableau, orientation);
  const derniereLigne = corps.length;
  const table: Record<string, unknown> = {
    headerRows: 1,
    dontBreakRows: true,
    widths: largeursEffectives(modele),
    body: corps,
  };
  if (modele.hauteurLignePt) {
    const h = modele.hauteurLignePt;
    table.heights = (ligne: number) => (ligne === 0 ? 'auto' : h);
  }
  return {
    table,
    fontSize: taillePoliceTableau(orientation, n),
    layout: {
      hLineWidth: (i: number) => (i === 0 || i === 1 || i === derniereLigne ? 0.9 : 0.65),
      vLineWidth: (i: number) => (i === 0 || i === n ? 0.9 : 0.65),
      hLineColor: (i: number) => (i === 0 || i === derniereLigne ? COULEURS.filetFort : COULEURS.filetFin),
      vLineColor: (i: number) => (i === 0 || i === n ? COULEURS.filetFort : COULEURS.filetFin),
      paddingLeft: () => pad.h,
      paddingRight: () => pad.h,
      paddingTop: () => pad.v,
      paddingBottom: () => pad.v,
    },
  };
}

/** "Fait à …", the function, the imported signature and stamp or room to sign by hand, the signatory. */
export function blocSignature(modele: ModeleDocument): NoeudPdf {
  const s = modele.structure;
  const ville = s.villeSignature?.trim() || '________';
  const pile: NoeudPdf[] = [
    { text: `Fait à ${ville}, le ${modele.dateDocument}`, fontSize: 8.5, color: COULEURS.signatureLigne, margin: [0, 0, 0, 5] },
    { text: s.signataireFonction?.trim() || 'Le Responsable', bold: true, fontSize: 10, margin: [0, 0, 0, 8] },
  ];
  const signature = s.apposerSignature && s.signatureDataUrl ? s.signatureDataUrl : undefined;
  const cachet = s.apposerCachet && s.cachetDataUrl ? s.cachetDataUrl : undefined;
  if (signature || cachet) {
    const images: NoeudPdf[] = [];
    if (signature) images.push({ width: 105, image: signature, fit: [105, 64], alignment: 'center' });
    if (cachet) images.push({ width: 72, image: cachet, fit: [72, 72], alignment: 'center' });
    // Two flexible empty columns on either side centre the images in the block.
    pile.push({ columns: [{ width: '*', text: '' }, ...images, { width: '*', text: '' }], columnGap: 8, margin: [0, 2, 0, 6] });
    pile.push({ text: 'Signature importée', fontSize: 7, italics: true, color: COULEURS.gris });
  } else {
    pile.push({ text: 'Signature et cachet', fontSize: 8, color: COULEURS.discret, margin: [0, 18, 0, 32] });
  }
  const signataire = [s.signataireTitre?.trim(), s.signataireNom?.trim()].filter(Boolean).join(' ');
  if (signataire) pile.push({ text: signataire, bold: true, fontSize: 10, color: COULEURS.bleu });
  return {
    columns: [{ width: '*', text: '' }, { width: 240, stack: pile, alignment: 'center' }],
    margin: [0, 22, 0, 0],
    unbreakable: true,
  };
}

export function piedDePage(orientation: Orientation, page: number, total: number): NoeudPdf {
  return {
    columns: [
      { width: '*', text: '' },
      { width: 'auto', text: `${LIBELLE_ORIENTATION_PIED[orientation]} · Page ${page} sur ${total}`, fontSize: 7.5, color: COULEURS.discret },
    ],
    margin: [28, 8, 28, 16],
  };
}

export function definitionPdf(modele: ModeleDocument): DefinitionPdf {
  const orientation: Orientation = modele.orientation === 'landscape' ? 'landscape' : 'portrait';
  const g = geometrie(orientation);
  const contenu: NoeudPdf[] = [
    bandeCouleur(g.largeurUtilePt),
    entete(modele),
    doubleFilet(g.largeurUtilePt),
    { text: titreMajuscules(modele.titre), alignment: 'center', fontSize: 13.5, bold: true, color: COULEURS.texte, margin: [0, 0, 0, 12] },
    tableau(modele, orientation),
  ];
  if (modele.signable) contenu.push(blocSignature(modele));
  return {
    pageSize: 'A4',
    pageOrientation: orientation,
    pageMargins: [...MARGES_PAGE_PT],
    info: {
      title: modele.titre,
      author: modele.structure.nomOrganisme ?? '',
      creator: 'ZERPAL Lumivane Pro',
    },
    defaultStyle: { font: 'Roboto', fontSize: g.taillePolicePt, color: COULEURS.texte },
    content: contenu,
    footer: (page, total) => piedDePage(orientation, page, total),
  };
}
