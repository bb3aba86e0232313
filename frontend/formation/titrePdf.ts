// The certificate and diploma as PDF definitions for the builder, and the texts they share with
// the preview. Pure: the images come in as data addresses.

import type { NoeudPdf } from '../documents/pdf-definition';
import {
  MARQUE_FABRICANT,
  NOM_SIGNATAIRE,
  PRODUIT_TITRES,
  ROLE_SIGNATAIRE,
  SLOGAN_FABRICANT,
  SUPPORT_TELEPHONE_AFFICHE,
  VERSION_TITRES,
  VILLE_FABRICANT,
  type ImagesTitre,
} from './fabricant';

export type GenreTitre = 'certificat' | 'diplome';

export interface DonneesTitre {
  genre: GenreTitre;
  apprenant: string;
  /** Empty for the diploma. */
  module: string;
  note: number;
  dateReussite: string;
  dateDelivrance: string;
  reference: string;
}

export const COULEURS_TITRE = {
  bleu: '#1D3F91',
  or: '#E8A808',
  texte: '#111318',
  gris: '#5A6070',
  ardoise: '#475569',
  ardoiseFonce: '#334155',
  fondCellule: '#F8FAFC',
  trait: '#94A3B8',
} as const;

/** Width of the writing area of an A4 page with 36-point side margins. */
export const LARGEUR_UTILE = 523;

export function nomFichierTitre(d: Pick<DonneesTitre, 'genre' | 'reference'>): string {
  return `${d.genre === 'diplome' ? 'Diplome' : 'Certificat'}-ZERPAL-${d.reference}.pdf`;
}

export function intituleTitre(genre: GenreTitre): string {
  return genre === 'diplome' ? 'DIPLÔME OFFICIEL ZERPAL DE FIN DE FORMATION' : 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE';
}

export function texteTitre(d: DonneesTitre): string {
  return d.genre === 'diplome'
    ? `${MARQUE_FABRICANT} certifie que ${d.apprenant} a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ${PRODUIT_TITRES} (v${VERSION_TITRES}).`
    : `${MARQUE_FABRICANT} certifie que ${d.apprenant} a réussi avec succès le module « ${d.module} » de la formation officielle à l'utilisation de ${PRODUIT_TITRES}, avec la note vérifiée de ${d.note}/20 (seuil requis : 14/20).`;
}

export function lignesTableau(d: DonneesTitre): [string, string][] {
  return [
    ['Application métier', `${PRODUIT_TITRES} (v${VERSION_TITRES})`],
    d.genre === 'diplome' ? ['Parcours validé', 'Intégralité des 5 modules métier'] : ['Module validé', `${d.module} — Note ${d.note}/20`],
    ['Date de réussite / Date de délivrance', `${d.dateReussite} / ${d.dateDelivrance}`],
  ];
}

export const LIGNE_WHATSAPP = `WhatsApp officiel : ${SUPPORT_TELEPHONE_AFFICHE}`;
export const PIED_GAUCHE = `${MARQUE_FABRICANT} — ${SLOGAN_FABRICANT} · ${SUPPORT_TELEPHONE_AFFICHE}`;
export const piedDroit = (reference: string, page = 1, total = 1): string => `Réf. ${reference} · Page ${page} / ${total}`;
export const faitA = (date: string): string => `Fait à ${VILLE_FABRICANT}, le ${date}`;

export interface DefinitionTitre {
  pageSize: 'A4';
  pageOrientation: 'portrait';
  pageMargins: [number, number, number, number];
  info: Record<string, string>;
  defaultStyle: { font: string; fontSize: number; color: string };
  content: NoeudPdf[];
  footer: (page: number, total: number) => NoeudPdf;
}

const C = COULEURS_TITRE;

export function definitionTitre(d: DonneesTitre, images: ImagesTitre): DefinitionTitre {
  const bande: NoeudPdf = {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: 390, h: 8, color: C.bleu },
      { type: 'rect', x: 390, y: 0, w: 133, h: 8, color: C.or },
    ],
    margin: [0, 0, 0, 16],
  };
  const entete: NoeudPdf = {
    columns: [
      {
        width: '*',
        stack: [
          { text: MARQUE_FABRICANT, fontSize: 16, bold: true, color: C.bleu },
          { text: SLOGAN_FABRICANT, fontSize: 8.5, italics: true, color: C.ardoise },
          { text: LIGNE_WHATSAPP, fontSize: 8.5, color: C.ardoiseFonce, margin: [0, 3, 0, 0] },
        ],
      },
      { width: 130, stack: [{ image: images.logo, fit: [120, 60], alignment: 'center' }] },
      {
        width: '*',
        alignment: 'right',
        stack: [
          { text: `Réf. : ${d.reference}`, fontSize: 9, bold: true },
          { text: `Réussite : ${d.dateReussite}`, fontSize: 8.5, color: C.ardoiseFonce },
          { text: `Délivré le : ${d.dateDelivrance}`, fontSize: 8.5, color: C.ardoiseFonce },
        ],
      },
    ],
    margin: [0, 0, 0, 14],
  };
  // Two rules 3 points apart, edge to edge.
  const doubleTrait: NoeudPdf = {
    canvas: [
      { type: 'line', x1: 0, y1: 0.9, x2: LARGEUR_UTILE, y2: 0.9, lineWidth: 1.8, lineColor: C.bleu },
      { type: 'line', x1: 0, y1: 5.25, x2: LARGEUR_UTILE, y2: 5.25, lineWidth: 0.9, lineColor: C.or },
    ],
    margin: [0, 0, 0, 26],
  };
  const tableau: NoeudPdf = {
    table: {
      widths: ['*', '*'],
      body: lignesTableau(d).map(([gauche, droite]) => [
        { text: gauche, bold: true, fillColor: C.fondCellule },
        { text: droite },
      ]),
    },
    layout: {
      hLineWidth: () => 0.75,
      vLineWidth: () => 0.75,
      hLineColor: () => C.trait,
      vLineColor: () => C.trait,
      paddingLeft: () => 8,
      paddingRight: () => 8,
      paddingTop: () => 6,
      paddingBottom: () => 6,
    },
    margin: [24, 0, 24, 28],
  };
  const signature: NoeudPdf = {
    unbreakable: true,
    columns: [
      { width: '*', text: '' },
      {
        width: 270,
        alignment: 'center',
        stack: [
          { text: faitA(d.dateDelivrance), fontSize: 9, color: C.ardoise },
          { text: `POUR ${MARQUE_FABRICANT}`, fontSize: 8.5, bold: true, color: C.bleu, margin: [0, 4, 0, 0] },
          { text: ROLE_SIGNATAIRE, fontSize: 12, bold: true, margin: [0, 2, 0, 4] },
          {
            columns: [
              { width: '*', text: '' },
              { width: 118, image: images.signature, fit: [118, 76] },
              { width: 94, image: images.cachet, fit: [94, 94] },
              { width: '*', text: '' },
            ],
            columnGap: 10,
          },
          { canvas: [{ type: 'line', x1: 20, y1: 4, x2: 250, y2: 4, lineWidth: 1.2, lineColor: C.or }], margin: [0, 2, 0, 4] },
          { text: NOM_SIGNATAIRE, fontSize: 11.5, bold: true, color: C.bleu },
        ],
      },
    ],
  };
  return {
    pageSize: 'A4',
    pageOrientation: 'portrait',
    pageMargins: [36, 32, 36, 40],
    info: {
      title: `${intituleTitre(d.genre)} — ${d.apprenant}`,
      author: MARQUE_FABRICANT,
      subject: d.reference,
      creator: PRODUIT_TITRES,
    },
    defaultStyle: { font: 'Roboto', fontSize: 10, color: C.texte },
    content: [
      bande,
      entete,
      doubleTrait,
      { text: intituleTitre(d.genre), alignment: 'center', fontSize: 17, bold: true, color: C.bleu, margin: [0, 0, 0, 14] },
      { text: 'Décerné à', alignment: 'center', fontSize: 11, color: C.gris, margin: [0, 0, 0, 6] },
      { text: d.apprenant, alignment: 'center', fontSize: 20, bold: true, color: C.texte, margin: [0, 0, 0, 18] },
      { text: texteTitre(d), alignment: 'center', fontSize: 11.5, lineHeight: 1.5, margin: [24, 0, 24, 24] },
      tableau,
      signature,
    ],
    footer: (page, total) => ({
      columns: [
        { text: PIED_GAUCHE, width: '*' },
        { text: piedDroit(d.reference, page, total), width: 'auto', alignment: 'right' },
      ],
      fontSize: 7.5,
      color: C.gris,
      margin: [36, 8, 36, 14],
    }),
  };
}
