// Certificates and diplomas as PDF files: the maker's images are read once from the page's own
// files, the builder is the one the documents load, and the file goes through `sauverFichier`.

import { octetsVersBase64, sauverFichier, type ResultatSauvegarde } from '../hote';
import { chargerConstructeurPdf, DELAI_MAX_GENERATION_MS, POLICES_PDF } from '../documents/pdf';
import { IMAGES_FABRICANT, type ImagesTitre } from './fabricant';
import { definitionTitre, nomFichierTitre, type DonneesTitre } from './titrePdf';

let images: Promise<ImagesTitre> | null = null;

async function lireImage(adresse: string): Promise<string> {
  const reponse = await fetch(adresse);
  if (!reponse.ok) throw new Error(`image officielle introuvable (${adresse})`);
  return `data:image/png;base64,${octetsVersBase64(new Uint8Array(await reponse.arrayBuffer()))}`;
}

/** The official images as data addresses; a failed read is tried again next time. */
export function chargerImagesFabricant(): Promise<ImagesTitre> {
  if (!images) {
    const cles = Object.keys(IMAGES_FABRICANT) as (keyof ImagesTitre)[];
    images = Promise.all(cles.map((c) => lireImage(IMAGES_FABRICANT[c])))
      .then((liste) => Object.fromEntries(cles.map((c, i) => [c, liste[i]])) as ImagesTitre)
      .catch((e: unknown) => {
        images = null;
        throw e;
      });
  }
  return images;
}

/** The PDF of a certificate or diploma, as base64 text. */
export async function genererPdfTitre(donnees: DonneesTitre, imagesTitre: ImagesTitre): Promise<string> {
  const { constructeur, vfs } = await chargerConstructeurPdf();
  const definition = definitionTitre(donnees, imagesTitre);
  return new Promise<string>((resoudre, rejeter) => {
    const minuterie = setTimeout(() => rejeter(new Error('la génération du PDF ne répond pas')), DELAI_MAX_GENERATION_MS);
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

/** Builds the certificate or diploma and saves it (not opened); a failure is a French message. */
export async function genererTitre(donnees: DonneesTitre): Promise<ResultatSauvegarde> {
  try {
    const base64 = await genererPdfTitre(donnees, await chargerImagesFabricant());
    return await sauverFichier(nomFichierTitre(donnees), 'application/pdf', base64, false);
  } catch (e) {
    return { ok: false, message: `Génération du titre PDF impossible : ${e instanceof Error ? e.message : String(e)}` };
  }
}
