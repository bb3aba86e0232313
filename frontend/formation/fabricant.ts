// The maker's identity as printed on certificates and shown in the help and about screens. The
// support line and the web address are the application's own constants; the images are drawn
// from SVG sources at build time (scripts/visuels-fabricant.mjs).

export { SITE_FABRICANT, SUPPORT_TELEPHONE_AFFICHE } from '../commun/constantes';
import { NOM_APPLICATION, VERSION_APPLICATION } from '../commun/constantes';

export const MARQUE_FABRICANT = 'ZERPAL';
export const SLOGAN_FABRICANT = 'Des logiciels clairs pour les métiers qui avancent';
export const ROLE_SIGNATAIRE = 'Le Manager';
export const NOM_SIGNATAIRE = 'Hervé Ngakosso-Bemba';
export const VILLE_FABRICANT = 'Brazzaville';
/** Product name and version printed on certificates. */
export const PRODUIT_TITRES = NOM_APPLICATION;
export const VERSION_TITRES = VERSION_APPLICATION;

/** Addresses of the official images, relative to the page. */
export const IMAGES_FABRICANT = {
  logo: 'medias/fabricant/logo-zerpal.png',
  signature: 'medias/fabricant/signature-manager.png',
  cachet: 'medias/fabricant/cachet-zerpal.png',
} as const;

export type ImagesTitre = Record<keyof typeof IMAGES_FABRICANT, string>;
