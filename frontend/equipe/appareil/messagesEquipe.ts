// What a team member's device tells its user, and the choice of words for the LAN server's answers.

import { texte, type ReponseEcriture, type ReponseLan } from './lan';

export const MESSAGES = {
  codeInvalide: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.",
  codeRefuse: "Code d'invitation refusé par l'appareil maître.",
  injoignable: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local.",
  identifiantVide: 'Saisissez votre identifiant collaborateur.',
  pinInvalide: 'Saisissez votre code PIN à 6 chiffres.',
  compteIntrouvable: "Compte collaborateur introuvable sur l'appareil maître.",
  premierAccesDetecte: 'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.',
  motDePasseVide: 'Saisissez votre mot de passe.',
  connexionRefusee: "Connexion refusée par l'appareil maître.",
  communication: "Erreur de communication avec l'appareil maître sur le Wi-Fi local.",
  sessionFinie: 'Session expirée ou révoquée par le Propriétaire.',
  sessionRevoquee: 'Session révoquée ou expirée.',
  sessionInactive: 'Session Wi-Fi non active.',
  horsLigne: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
  horsLigneNonStocke:
    "Hors ligne : opération gardée dans cette page seulement (stockage du navigateur indisponible). Gardez la page ouverte jusqu'au retour du Wi-Fi.",
  conflit: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
  refus: "Action refusée par l'appareil maître.",
  refusRole: 'Action refusée pour votre rôle.',
  occupe: "Appareil maître occupé : opération mise en brouillon local et renvoyée automatiquement.",
  occupeNonStocke:
    "Appareil maître occupé : opération gardée dans cette page seulement (stockage du navigateur indisponible). Gardez la page ouverte, elle sera renvoyée automatiquement.",
  refusEnAttente: (erreur: string): string => `Une opération en attente a été refusée par l'appareil maître : ${erreur}`,
  deconnexion: "Vous avez été déconnecté de l'équipe.",
  pertesDeconnexion: (operations: number, conflits: number): string =>
    `Se déconnecter maintenant efface de cet appareil ${operations} opération(s) en attente et ${conflits} conflit(s) non tranché(s) de ce compte : l'appareil maître ne les a pas reçus.`,
  reseauInaccessible: 'Réseau Wi-Fi temporairement inaccessible.',
  inactivite: "Session Wi-Fi expirée après 5 minutes d'inactivité.",
  arrierePlan: "Session Wi-Fi fermée après 5 minutes d'inactivité.",
} as const;

type Reponse = ReponseLan<ReponseEcriture> | null;

/** Why the main device refused a change: its own words, else the role or a plain refusal. */
export function motifRefus(r: Reponse): string {
  return texte(r?.corps?.erreur) || (r?.statut === 403 ? MESSAGES.refusRole : MESSAGES.refus);
}

/** Why a change ended the session (401): the server's words, else the usual ones. */
export function motifFinSession(r: Reponse): string {
  return texte(r?.corps?.erreur) || MESSAGES.sessionRevoquee;
}

/** What the user is told of a change kept for later: the server busy or out of reach, the queue stored or not. */
export function messageAttente(issue: 'plus_tard' | 'sans_reponse', stockee: boolean): string {
  if (issue === 'plus_tard') return stockee ? MESSAGES.occupe : MESSAGES.occupeNonStocke;
  return stockee ? MESSAGES.horsLigne : MESSAGES.horsLigneNonStocke;
}
