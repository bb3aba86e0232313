export { hoteDisponible, invoquer, texteErreur } from './pont';
export type { PontHote } from './pont';
export { sauverFichier, nomDossierApplication } from './fichiers';
export type { ResultatSauvegarde } from './fichiers';
export { octetsVersBase64, texteVersBase64, base64VersOctets } from './base64';
export { ouvrirLienExterne } from './liens';
