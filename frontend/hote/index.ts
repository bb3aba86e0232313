export { hoteDisponible, hoteReel, invoquer, texteErreur } from './pont';
export type { AdaptateurHote, PontHote } from './pont';
export { etatServeurInitial, lireEtatServeur } from './commandes';
export type {
  ArgsCommande, CommandesHote, EtatServeurWifi, MutationTiree, NomCommande, ResultatCommande, ResultatTirage, SessionWifi,
} from './commandes';
export { sauverFichier, sauverFichierOctets, nomDossierApplication } from './fichiers';
export type { ResultatSauvegarde } from './fichiers';
export { octetsVersBase64, texteVersBase64, base64VersOctets } from './base64';
export { lireEtatPareFeu } from './pareFeu';
export type { EtatPareFeu, ProfilReseau } from './pareFeu';
