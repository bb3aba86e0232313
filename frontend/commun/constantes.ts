// Fixed values of the application, shared by every screen. One place, so that a change
// (a new version number, another support line) is made once.

/** Display name of the application. */
export const NOM_APPLICATION = 'ZERPAL Lumivane Pro';

/** Version shown in the about screen and written into backups and packages. */
export const VERSION_APPLICATION: string = __VERSION_APPLICATION__;

/** Dotted package identifier of the application (backups' `application`, snapshot `identifiant_paquet`). */
export const IDENTIFIANT_PAQUET = 'com.zerpal.lumivane';

/**
 * Name of the local database: "zerpal_" followed by the package identifier in which every
 * character other than an ASCII letter or digit becomes "_". The data lives under this name:
 * changing it would leave every installation with an empty database.
 */
export const NOM_BASE_DONNEES = 'zerpal_' + IDENTIFIANT_PAQUET.replace(/[^A-Za-z0-9]/g, '_');

/** Click-to-chat prefix of WhatsApp links (digits of the number follow). */
export const PREFIXE_WHATSAPP = 'https://wa.me/';

/** The maker's web site and online shop (addresses are built by appending a path). */
export const SITE_FABRICANT = 'https://zerpal.example/';
export const BOUTIQUE_FABRICANT = 'https://boutique.zerpal.example/';

/** The maker's support line: as shown, and as digits for a WhatsApp link. */
export const SUPPORT_TELEPHONE_AFFICHE = '+242 06 000 00 00';
export const SUPPORT_TELEPHONE_CHIFFRES = '242060000000';

/** Placeholder of telephone fields. */
export const TELEPHONE_EXEMPLE = '+242 06 123 45 67';
