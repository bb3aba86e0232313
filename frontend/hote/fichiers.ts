// `sauverFichier`: the front end's only way to write a file. On the desktop the host writes it into
// the user's documents folder; in a browser (a team device) the file is downloaded.
import { NOM_APPLICATION } from '../commun/constantes';
import { base64VersOctets, octetsVersBase64 } from './base64';
import { hoteDisponible, invoquer, texteErreur } from './pont';

export interface ResultatSauvegarde {
  ok: boolean;
  chemin?: string;
  message: string;
}

/** The product name without accents and without characters other than letters, digits, space,
 *  "_" and "-"; "ZERPAL" when nothing is left. */
export function nomDossierApplication(nom: string = NOM_APPLICATION): string {
  const propre = nom
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^A-Za-z0-9 _-]/g, '')
    .trim();
  return propre || 'ZERPAL';
}

const DELAI_LIBERATION_MS = 1500;

export async function sauverFichier(
  nomFichier: string,
  typeMime: string,
  contenuBase64: string,
  ouvrirApres = false,
): Promise<ResultatSauvegarde> {
  if (hoteDisponible()) {
    try {
      const chemin = await invoquer('enregistrer_fichier_local', {
        dossierApp: nomDossierApplication(),
        nomFichier,
        contenuBase64,
        ouvrirApres,
      });
      return { ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` };
    } catch (e) {
      // No fallback to a download: the user asked for a file on this computer.
      return { ok: false, message: `Échec d'enregistrement Windows : ${texteErreur(e)}` };
    }
  }
  let octets: Uint8Array;
  try {
    octets = base64VersOctets(contenuBase64);
  } catch (e) {
    return { ok: false, message: `Échec du téléchargement : ${texteErreur(e)}` };
  }
  return telecharger(nomFichier, typeMime, octets);
}

/**
 * The same save for content already in bytes. In a browser the bytes are downloaded as they are:
 * a large file (an encrypted backup weighs tens of megabytes) is not encoded to text and back.
 */
export async function sauverFichierOctets(
  nomFichier: string,
  typeMime: string,
  octets: Uint8Array,
  ouvrirApres = false,
): Promise<ResultatSauvegarde> {
  if (hoteDisponible()) return sauverFichier(nomFichier, typeMime, octetsVersBase64(octets), ouvrirApres);
  return telecharger(nomFichier, typeMime, octets);
}

function telecharger(nomFichier: string, typeMime: string, octets: Uint8Array): ResultatSauvegarde {
  try {
    const blob = new Blob([octets as BlobPart], { type: typeMime });
    const adresse = URL.createObjectURL(blob);
    const lien = document.createElement('a');
    lien.href = adresse;
    lien.download = nomFichier;
    lien.style.display = 'none';
    document.body.appendChild(lien);
    lien.click();
    lien.remove();
    setTimeout(() => URL.revokeObjectURL(adresse), DELAI_LIBERATION_MS);
    return { ok: true, chemin: nomFichier, message: `Fichier « ${nomFichier} » téléchargé.` };
  } catch (e) {
    return { ok: false, message: `Échec du téléchargement : ${texteErreur(e)}` };
  }
}
