// PDF generation and export. The builder and its Roboto font pack weigh over two megabytes of
// script: they are fetched by a dynamic import() the first time a document is generated, as two
// chunks of their own, and kept for the life of the page.
import { base64VersOctets, sauverFichier, type ResultatSauvegarde } from '../hote';
import { definitionPdf } from './pdf-definition';
import type { ModeleDocument, StructureDocument } from './modele';

interface DocumentPdf {
  getBase64(rappel: (base64: string) => void): void;
}
interface ConstructeurPdf {
  createPdf(
    definition: object,
    dispositionsTableaux: object | undefined,
    polices: Record<string, Record<string, string>>,
    vfs: Record<string, string>,
  ): DocumentPdf;
}
interface ConstructeurCharge {
  constructeur: ConstructeurPdf;
  vfs: Record<string, string>;
}

export const POLICES_PDF = {
  Roboto: {
    normal: 'Roboto-Regular.ttf',
    bold: 'Roboto-Medium.ttf',
    italics: 'Roboto-Italic.ttf',
    bolditalics: 'Roboto-MediumItalic.ttf',
  },
};

/** A generation that never answers must not leave the screen waiting for ever. */
export const DELAI_MAX_GENERATION_MS = 60_000;

let chargement: Promise<ConstructeurCharge> | null = null;

function exportParDefaut<T>(module: unknown): T {
  const m = module as { default?: unknown };
  return (m && typeof m === 'object' && 'default' in m && m.default ? m.default : module) as T;
}

/** Loads the builder and the font pack once; a failed load is retried at the next document. */
export function chargerConstructeurPdf(): Promise<ConstructeurCharge> {
  if (!chargement) {
    chargement = Promise.all([import('pdfmake/build/pdfmake'), import('pdfmake/build/vfs_fonts')])
      .then(([moduleConstructeur, modulePolices]) => {
        const constructeur = exportParDefaut<ConstructeurPdf>(moduleConstructeur);
        const polices = exportParDefaut<Record<string, unknown>>(modulePolices);
        // Older packs wrap the files as { pdfMake: { vfs } }.
        const emballage = polices.pdfMake as { vfs?: Record<string, string> } | undefined;
        const vfs = (emballage?.vfs ?? polices) as Record<string, string>;
        if (typeof constructeur?.createPdf !== 'function' || !vfs['Roboto-Regular.ttf']) {
          throw new Error('générateur PDF incomplet');
        }
        return { constructeur, vfs };
      })
      .catch((e: unknown) => {
        chargement = null;
        throw e;
      });
  }
  return chargement;
}

export function constructeurPdfCharge(): boolean {
  return chargement !== null;
}

type FormatImage = 'png' | 'jpeg' | 'autre' | 'illisible';

/** Reads the first bytes of a base64 data address; the builder itself only embeds PNG and JPEG. */
export function formatImage(adresse: string): FormatImage {
  const m = /^data:([^;,]*)(;[^,]*)?,(.*)$/s.exec(adresse.trim());
  if (!m || !/;base64/i.test(m[2] ?? '')) return 'illisible';
  let octets: Uint8Array;
  try {
    octets = base64VersOctets(m[3].replace(/\s+/g, '').slice(0, 64));
  } catch {
    return 'illisible';
  }
  if (octets.length < 4) return 'illisible';
  const png = [0x89, 0x50, 0x4e, 0x47];
  if (png.every((o, i) => octets[i] === o)) return 'png';
  if (octets[0] === 0xff && octets[1] === 0xd8 && octets[2] === 0xff) return 'jpeg';
  return m[1].startsWith('image/') ? 'autre' : 'illisible';
}

/** Redraws an image the builder cannot embed (a WebP logo) as PNG, where a canvas exists. */
async function convertirEnPng(adresse: string): Promise<string | null> {
  if (typeof document === 'undefined' || typeof Image === 'undefined') return null;
  try {
    const image = new Image();
    image.src = adresse;
    await image.decode();
    if (!image.naturalWidth || !image.naturalHeight) return null;
    const toile = document.createElement('canvas');
    toile.width = image.naturalWidth;
    toile.height = image.naturalHeight;
    const contexte = toile.getContext('2d');
    if (!contexte) return null;
    contexte.drawImage(image, 0, 0);
    const resultat = toile.toDataURL('image/png');
    return resultat.startsWith('data:image/png') ? resultat : null;
  } catch {
    return null;
  }
}

const NOMS_IMAGES = { logoDataUrl: 'du logo', signatureDataUrl: 'de la signature', cachetDataUrl: 'du cachet' } as const;

/**
 * The settings with every printed image in a form the builder embeds. An unreadable image is
 * refused here with a French message: inside the builder it would fail without ever answering.
 */
export async function preparerImages(structure: StructureDocument): Promise<StructureDocument> {
  const utilisees = {
    logoDataUrl: structure.afficherLogo,
    signatureDataUrl: structure.apposerSignature,
    cachetDataUrl: structure.apposerCachet,
  };
  const resultat: Record<string, unknown> = { ...structure };
  for (const cle of Object.keys(NOMS_IMAGES) as (keyof typeof NOMS_IMAGES)[]) {
    const adresse = structure[cle];
    if (!utilisees[cle] || !adresse) continue;
    const format = formatImage(adresse);
    if (format === 'png' || format === 'jpeg') continue;
    const png = format === 'autre' ? await convertirEnPng(adresse) : null;
    if (!png) throw new Error(`image ${NOMS_IMAGES[cle]} illisible (PNG, JPEG ou WebP attendu)`);
    resultat[cle] = png;
  }
  return resultat as StructureDocument;
}

/** The PDF of a document model, as base64 text. */
export async function genererPdf(modele: ModeleDocument): Promise<string> {
  const { constructeur, vfs } = await chargerConstructeurPdf();
  const structure = await preparerImages(modele.structure);
  const definition = definitionPdf({ ...modele, structure });
  return new Promise<string>((resoudre, rejeter) => {
    const minuterie = setTimeout(
      () => rejeter(new Error('la génération du PDF ne répond pas')),
      DELAI_MAX_GENERATION_MS,
    );
    try {
      constructeur.createPdf(definition, undefined, POLICES_PDF, vfs).getBase64((base64) => {
        clearTimeout(minuterie);
        resoudre(base64);
      });
    } catch (e) {
      clearTimeout(minuterie);
      rejeter(e instanceof Error ? e : new Error(String(e)));
    }
  });
}

export function avecExtensionPdf(nomFichier: string): string {
  return nomFichier.toLowerCase().endsWith('.pdf') ? nomFichier : `${nomFichier}.pdf`;
}

/** Generates the PDF and saves it; a generation failure rejects, a save failure answers ok false. */
export async function exporterPdf(
  modele: ModeleDocument,
  nomFichier: string,
  ouvrirApres = false,
): Promise<ResultatSauvegarde> {
  const base64 = await genererPdf(modele);
  return sauverFichier(avecExtensionPdf(nomFichier), 'application/pdf', base64, ouvrirApres);
}
