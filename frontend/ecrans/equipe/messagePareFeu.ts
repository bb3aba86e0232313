// What the Équipe screen says about the firewall once sharing runs, from what the host could read
// of it. Only what was read is asserted; what could not be read is said to be unknown, with what
// to check. Nothing is said where no firewall is read (any system but Windows) or where the
// firewall lets the team in.

import type { EtatPareFeu } from '../../hote';

export interface AvisPareFeu {
  /** "alerte": the team will be blocked; "inconnu": it could not be told. */
  niveau: 'alerte' | 'inconnu';
  texte: string;
}

const AUTORISER =
  "un administrateur ouvre « Pare-feu Windows Defender » > « Autoriser une application via le pare-feu » et coche « Privé » pour ZERPAL Lumivane Pro";
const RESEAU_PRIVE =
  "Sur le Wi-Fi du studio, ouvrez Paramètres > Réseau et Internet > Wi-Fi > ce réseau et choisissez « Privé ».";

/** What this check cannot see, said under every notice. */
export const LIMITE_CONTROLE =
  "Ce contrôle ne lit que le pare-feu Windows : un pare-feu d'antivirus, ou une box Wi-Fi qui isole les appareils, peut aussi bloquer l'équipe.";

export function avisPareFeu(e: EtatPareFeu): AvisPareFeu | null {
  if (!e.lu || e.actif === false) return null;
  if (e.actif === null) {
    return {
      niveau: 'inconnu',
      texte: `L'état du pare-feu Windows n'a pas pu être lu${e.erreur ? ` (${e.erreur})` : ''}. Si les téléphones de l'équipe n'arrivent pas à se connecter, vérifiez que ZERPAL Lumivane Pro est autorisé pour les « Réseaux privés » : ${AUTORISER}.`,
    };
  }
  const public_ = e.profils?.includes('public') ?? false;
  if (e.toutBloque) {
    return {
      niveau: 'alerte',
      texte:
        "Le pare-feu Windows bloque toutes les connexions entrantes sur ce réseau : les téléphones de l'équipe ne pourront pas se connecter. Dans les paramètres du pare-feu, décochez « Bloquer toutes les connexions entrantes » pour ce réseau.",
    };
  }
  if (e.regleBloque) {
    return {
      niveau: 'alerte',
      texte: `Une règle du pare-feu Windows bloque ZERPAL Lumivane Pro sur ce réseau (souvent après un « Annuler » dans la fenêtre d'alerte de Windows) : les téléphones de l'équipe ne pourront pas se connecter. Pour les autoriser, ${AUTORISER}.`,
    };
  }
  if (e.regleAutorise === null) {
    return {
      niveau: 'inconnu',
      texte: `Le pare-feu Windows est actif, mais ses règles n'ont pas pu être lues${e.erreur ? ` (${e.erreur})` : ''}. Si les téléphones de l'équipe n'arrivent pas à se connecter, vérifiez que ZERPAL Lumivane Pro est autorisé pour les « Réseaux privés » : ${AUTORISER}.${public_ ? ` Ce réseau est classé « Public » dans Windows. ${RESEAU_PRIVE}` : ''}`,
    };
  }
  if (e.regleAutorise) return null;
  if (e.regleAutreProfil) {
    return {
      niveau: 'alerte',
      texte: `Ce réseau n'est pas classé « Privé » dans Windows : la règle du pare-feu de ZERPAL Lumivane Pro ne vaut que pour les réseaux privés, et les téléphones de l'équipe seront bloqués. ${RESEAU_PRIVE}`,
    };
  }
  return {
    niveau: 'alerte',
    texte: `Aucune règle du pare-feu Windows n'autorise ZERPAL Lumivane Pro : les téléphones de l'équipe seront bloqués. Réinstallez l'application avec son programme d'installation (il ajoute la règle), ou, quand Windows affiche son alerte de sécurité, cochez « Réseaux privés » puis « Autoriser l'accès » (droits d'administrateur requis).${public_ ? ` Ce réseau est classé « Public » dans Windows. ${RESEAU_PRIVE}` : ''}`,
  };
}
