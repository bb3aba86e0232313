// How the HTML renderings (print page, A4 viewer) lay out each table cell and the signature block:
// the same resolution as the PDF, expressed as CSS values.
import type { DispositionCellule } from './alignement';
import { REMBOURRAGE, type AlignementH, type AlignementV, type Densite } from './geometrie';
import type { ModeleDocument, StructureDocument } from './modele';

export interface StyleCellule {
  textAlign: AlignementH;
  verticalAlign: AlignementV;
  padding: string;
}

function style(d: DispositionCellule | undefined, hColonne: AlignementH | undefined, densite: Densite): StyleCellule {
  return {
    textAlign: d?.h ?? hColonne ?? 'left',
    verticalAlign: d?.v ?? 'middle',
    padding: REMBOURRAGE[d?.pad ?? densite].css,
  };
}

function densiteDe(modele: ModeleDocument): Densite {
  return modele.densiteTableau && REMBOURRAGE[modele.densiteTableau] ? modele.densiteTableau : 'normal';
}

export function styleEntete(modele: ModeleDocument, colonne: number): StyleCellule {
  return style(modele.alignementsEntetes?.[colonne], modele.alignements[colonne], densiteDe(modele));
}

export function styleCorps(modele: ModeleDocument, ligne: number, colonne: number): StyleCellule {
  return style(modele.alignementsCellules?.[ligne]?.[colonne], modele.alignements[colonne], densiteDe(modele));
}

export function styleTotaux(modele: ModeleDocument, colonne: number): StyleCellule {
  return style(undefined, modele.alignements[colonne], densiteDe(modele));
}

/** Only pictures carried inside the settings are drawn; an address elsewhere would reach out of the page. */
export function imageSure(adresse: string | undefined): string | undefined {
  return adresse && /^data:image\/[a-z0-9.+-]+[;,]/i.test(adresse.trim()) ? adresse.trim() : undefined;
}

export interface Signature {
  ligneFaitA: string;
  fonction: string;
  signature?: string;
  cachet?: string;
  signataire: string;
}

/** The text and images of the signature block, with the fallbacks for missing settings. */
export function signature(structure: StructureDocument, dateDocument: string): Signature {
  const ville = structure.villeSignature?.trim() || '________';
  return {
    ligneFaitA: `Fait à ${ville}, le ${dateDocument}`,
    fonction: structure.signataireFonction?.trim() || 'Le Responsable',
    signature: structure.apposerSignature ? imageSure(structure.signatureDataUrl) : undefined,
    cachet: structure.apposerCachet ? imageSure(structure.cachetDataUrl) : undefined,
    signataire: [structure.signataireTitre?.trim(), structure.signataireNom?.trim()].filter(Boolean).join(' '),
  };
}

export function logoAffiche(structure: StructureDocument): string | undefined {
  return structure.afficherLogo ? imageSure(structure.logoDataUrl) : undefined;
}

/** Header mentions, then the reference and the date, one per line. */
export function lignesMeta(modele: ModeleDocument): string[] {
  const lignes = (modele.structure.mentionsDroite ?? '').split(/\r?\n/).map((l) => l.trim()).filter(Boolean);
  if (modele.reference) lignes.push(`Réf. : ${modele.reference}`);
  lignes.push(`Date : ${modele.dateDocument}`);
  return lignes;
}

/** CSS width of a column from a PDF width ("34%" stays, "*" lets the browser share). */
export function largeurCss(largeur: string | undefined): string | undefined {
  return largeur && /^\d+(\.\d+)?%$/.test(largeur) ? largeur : undefined;
}

export const PX_PAR_PT = 96 / 72;

/**
 * Amounts ("350 000 FCFA", "-1 500 CDF"), numbers, dates and codes ("LVN-EVT-001") are never broken
 * across lines: a reference cut at its hyphen reads as two references.
 */
export function sansCoupure(texte: string): boolean {
  const t = texte.trim();
  return /^-?\d{1,3}(?: \d{3})*(?:[.,]\d+)?(?: [A-Za-z]{2,6})?$/.test(t) || /^\S{1,24}$/.test(t);
}

