// Printing: the document rewritten as a small self-contained HTML page with print rules, printed
// from a hidden frame so that the system's print dialog opens directly (no PDF involved).
import { COULEURS, LIBELLE_ORIENTATION_PIED, PART_BANDE_BLEUE, geometrie, type Orientation } from './geometrie';
import {
  PX_PAR_PT,
  largeurCss,
  sansCoupure,
  lignesMeta,
  logoAffiche,
  signature,
  styleCorps,
  styleEntete,
  styleTotaux,
  type StyleCellule,
} from './cellules';
import { largeursEffectives, partsColonnes, type ModeleDocument } from './modele';

/** The PDF's letters (Roboto; its bold is Roboto Medium), whose files ./polices gives the frame. */
const POLICE_DOCUMENT = 'Roboto,Arial,sans-serif';
const GRAS_DOCUMENT = 500;

export function echapperHtml(texte: string): string {
  return texte
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

function attrStyle(s: StyleCellule, extra = ''): string {
  return ` style="text-align:${s.textAlign};vertical-align:${s.verticalAlign};padding:${s.padding}${extra}"`;
}

function td(texte: string, s: StyleCellule, extra = ''): string {
  const classe = sansCoupure(texte) ? ' class="nb"' : '';
  return `<td${classe}${attrStyle(s, extra)}>${echapperHtml(texte)}</td>`;
}

function feuilleDeStyle(orientation: Orientation, facesPolices: string): string {
  const g = geometrie(orientation);
  const bleu = Math.round(PART_BANDE_BLEUE * 100);
  return `
@page { size: A4 ${orientation}; margin: ${g.margeCssMm}mm; }
html, body { background: #fff; }
${facesPolices}
body { font-family: ${POLICE_DOCUMENT}; color: ${COULEURS.texte}; margin: 0;
  -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.bande { height: 5px; margin-bottom: 12px;
  background: linear-gradient(to right, ${COULEURS.bleu} 0, ${COULEURS.bleu} ${bleu}%, ${COULEURS.or} ${bleu}%, ${COULEURS.or} 100%); }
.hdr { display: grid; grid-template-columns: 1fr auto 1fr; gap: 14px; align-items: start; padding-bottom: 12px;
  border-bottom: 2px solid ${COULEURS.bleu}; margin-bottom: 16px; }
.org { font-weight: ${GRAS_DOCUMENT}; color: ${COULEURS.bleu}; font-size: 15px; }
.logo { text-align: center; }
.logo img { max-height: 54px; max-width: 110px; object-fit: contain; }
.meta { text-align: right; font-size: 11.5px; color: ${COULEURS.mentions}; white-space: pre-line; }
h1 { text-align: center; font-size: 16px; font-weight: ${GRAS_DOCUMENT}; text-transform: uppercase; margin: 0 0 14px; }
table { width: 100%; border-collapse: collapse; border: 1pt solid ${COULEURS.filetFort};
  font-size: ${orientation === 'landscape' ? 11 : 12}px; table-layout: auto; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th { color: #fff; background: ${COULEURS.bleu}; padding: 6px 7px; border: 0.75pt solid ${COULEURS.filetEnteteHtml}; font-weight: ${GRAS_DOCUMENT}; }
td { padding: 6px 7px; border: 0.75pt solid ${COULEURS.filetFin}; overflow-wrap: anywhere; }
td.nb { white-space: nowrap; }
tbody tr:nth-child(even) td { background: ${COULEURS.zebre}; }
tr.tot td { background: ${COULEURS.totaux}; font-weight: ${GRAS_DOCUMENT}; }
.sign { margin-top: 24px; margin-left: auto; width: 270px; text-align: center; font-size: 12px;
  break-inside: avoid; page-break-inside: avoid; }
.sign .fonction { font-weight: ${GRAS_DOCUMENT}; margin-top: 4px; }
.sign .images { display: flex; justify-content: center; align-items: center; gap: 8px; margin-top: 6px; }
.sign .images img.sig { max-height: 66px; max-width: 130px; object-fit: contain; }
.sign .images img.cachet { max-height: 76px; max-width: 76px; object-fit: contain; }
.sign .importee { font-size: 10px; font-style: italic; color: ${COULEURS.gris}; }
.sign .manuscrit { font-size: 11px; color: ${COULEURS.gris}; margin: 26px 0 34px; }
.sign .nom { font-weight: ${GRAS_DOCUMENT}; color: ${COULEURS.bleu}; }
.ftr { margin-top: 20px; padding-top: 8px; border-top: 1px solid ${COULEURS.filetPied}; display: flex;
  justify-content: space-between; font-size: 10.5px; color: ${COULEURS.discret}; }
`;
}

function blocSignatureHtml(modele: ModeleDocument): string {
  const s = signature(modele.structure, modele.dateDocument);
  const morceaux = [`<div>${echapperHtml(s.ligneFaitA)}</div>`, `<div class="fonction">${echapperHtml(s.fonction)}</div>`];
  if (s.signature || s.cachet) {
    const images = [
      s.signature ? `<img class="sig" alt="Signature" src="${echapperHtml(s.signature)}">` : '',
      s.cachet ? `<img class="cachet" alt="Cachet" src="${echapperHtml(s.cachet)}">` : '',
    ].join('');
    morceaux.push(`<div class="images">${images}</div>`, '<div class="importee">Signature importée</div>');
  } else {
    morceaux.push('<div class="manuscrit">Signature et cachet</div>');
  }
  if (s.signataire) morceaux.push(`<div class="nom">${echapperHtml(s.signataire)}</div>`);
  return `<div class="sign">${morceaux.join('')}</div>`;
}

/**
 * The whole print page; every text of the model is escaped. facesPolices holds the @font-face rules
 * of the documents' font (./polices), left out where no font file can be addressed.
 */
export function pageImpression(modele: ModeleDocument, facesPolices = ''): string {
  const orientation: Orientation = modele.orientation === 'landscape' ? 'landscape' : 'portrait';
  const titre = echapperHtml(modele.titre);
  const n = modele.entetes.length;
  const logo = logoAffiche(modele.structure);
  const hauteur = modele.hauteurLignePt ? `;height:${Math.round(modele.hauteurLignePt * PX_PAR_PT)}px` : '';

  // Widths the model gives (a sheet's label and value columns) are kept; a statement's equal columns
  // are left to the automatic layout, which lets a long text take the room short values leave.
  const colgroup = largeursEffectives(modele).some((l) => largeurCss(l))
    ? `<colgroup>${partsColonnes(modele).map((part) => `<col style="width:${part}%">`).join('')}</colgroup>`
    : '';
  const entetes = modele.entetes.map((t, c) => `<th${attrStyle(styleEntete(modele, c))}>${echapperHtml(t)}</th>`).join('');
  const corps = modele.lignes
    .map((ligne, r) => {
      const cellules = Array.from({ length: n }, (_, c) => td(ligne[c] ?? '', styleCorps(modele, r, c), hauteur));
      return `<tr>${cellules.join('')}</tr>`;
    })
    .join('');
  const totaux = modele.ligneTotaux
    ? `<tr class="tot">${Array.from({ length: n }, (_, c) => td(modele.ligneTotaux?.[c] ?? '', styleTotaux(modele, c))).join('')}</tr>`
    : '';

  return `<!DOCTYPE html>
<html lang="fr"><head><meta charset="utf-8"><title>${titre}</title><style>${feuilleDeStyle(orientation, facesPolices)}</style></head>
<body>
<div class="bande"></div>
<div class="hdr">
<div class="org">${echapperHtml(modele.structure.nomOrganisme ?? '')}</div>
<div class="logo">${logo ? `<img alt="Logo" src="${echapperHtml(logo)}">` : ''}</div>
<div class="meta">${lignesMeta(modele).map(echapperHtml).join('\n')}</div>
</div>
<h1>${titre}</h1>
<table>${colgroup}<thead><tr>${entetes}</tr></thead><tbody>${corps}${totaux}</tbody></table>
${modele.signable ? blocSignatureHtml(modele) : ''}
<div class="ftr"><span></span><span>${LIBELLE_ORIENTATION_PIED[orientation]} · Page 1 / 1</span></div>
</body></html>`;
}

export interface ResultatImpression {
  ok: boolean;
  message: string;
}

export const MESSAGE_IMPRESSION_ENVOYEE = "Aperçu d'impression A4 envoyé vers l'imprimante.";
export const MESSAGE_FENETRE_IMPRESSION = "Fenêtre d'impression ouverte.";
export const DELAI_AVANT_IMPRESSION_MS = 180;
export const DELAI_RETRAIT_CADRE_MS = 3000;

const attendre = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));

let facesPolices: (base: string) => string = () => '';

/**
 * Set by ./polices, which carries the font files: the page builder itself imports no font file, so
 * it also runs outside the bundle (tests write its pages in a plain Node process).
 */
export function definirFacesPolices(faces: (base: string) => string): void {
  facesPolices = faces;
}

/** Longest wait for the print frame's fonts; past it the page prints with what it has. */
export const ATTENTE_POLICES_MAX_MS = 2000;

/**
 * Writes the print page into a hidden frame and prints it. When the frame cannot be used, the
 * application's own window is printed instead (its print rules hide the navigation).
 */
export async function imprimerDocument(modele: ModeleDocument, fenetre: Window = window): Promise<ResultatImpression> {
  const doc = fenetre.document;
  let cadre: HTMLIFrameElement | undefined;
  try {
    cadre = doc.createElement('iframe');
    cadre.setAttribute('aria-hidden', 'true');
    cadre.setAttribute('tabindex', '-1');
    cadre.title = 'Impression A4';
    cadre.style.cssText = 'position:fixed;right:0;bottom:0;width:0;height:0;border:0;visibility:hidden;';
    doc.body.appendChild(cadre);
    const docCadre = cadre.contentDocument ?? cadre.contentWindow?.document;
    if (!docCadre || !cadre.contentWindow) throw new Error('cadre sans document');
    docCadre.open();
    // The frame's own address is about:blank: its font files are given by absolute address.
    docCadre.write(pageImpression(modele, facesPolices(doc.baseURI)));
    docCadre.close();
    await attendre(DELAI_AVANT_IMPRESSION_MS);
    // The printout uses the PDF's letters: wait (a little) for the frame's fonts before printing.
    if (docCadre.fonts?.ready) await Promise.race([docCadre.fonts.ready, attendre(ATTENTE_POLICES_MAX_MS)]);
    const cadreFenetre = cadre.contentWindow;
    try {
      cadreFenetre.focus();
      cadreFenetre.print();
    } catch {
      fenetre.print();
    }
    const aRetirer = cadre;
    setTimeout(() => aRetirer.remove(), DELAI_RETRAIT_CADRE_MS);
    return { ok: true, message: MESSAGE_IMPRESSION_ENVOYEE };
  } catch {
    cadre?.remove();
    try {
      fenetre.print();
    } catch {
      return { ok: false, message: 'Impression impossible.' };
    }
    return { ok: true, message: MESSAGE_FENETRE_IMPRESSION };
  }
}
