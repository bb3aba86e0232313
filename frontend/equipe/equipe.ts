// The team on the main device, as pure rules: collaborator records, invitations (creation, check,
// the stored list), the invitation message and the join link. No database and no clock in here:
// callers hand in the instant, the code and the stored accounts.

import type { Compte } from '../securite/credentials';
import { estMotDePasseValide, estPinValide, normaliserIdentifiant } from '../securite/credentials';
import type { Invitation } from './invitation';

/** An invitation is valid for 15 minutes after its creation. */
export const DUREE_INVITATION_MS = 15 * 60 * 1000;
/** The stored list keeps the 30 newest invitations. */
export const MAX_INVITATIONS = 30;
export const CHEMIN_REJOINDRE = '/rejoindre-equipe?invite=';

export type RoleCollaborateur = 'gestionnaire' | 'operateur' | 'lecteur';

/** The roles the team screen can give, in the order of its list. */
export const ROLES_COLLABORATEUR: readonly { valeur: RoleCollaborateur; libelle: string }[] = [
  { valeur: 'gestionnaire', libelle: 'Gestionnaire (écriture + suppression + audit)' },
  { valeur: 'operateur', libelle: 'Opérateur (saisie, sans suppression)' },
  { valeur: 'lecteur', libelle: 'Lecteur (consultation seule)' },
];

export const WIFI_PAR_DEFAUT = 'Wi-Fi Équipe';

export const MESSAGES_EQUIPE = {
  formulaireIncomplet:
    'Saisissez le nom complet, l\'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.',
  identifiantExistant: 'Cet identifiant existe déjà sur cet appareil.',
  codeInvalide: 'Saisissez le code d\'invitation à 6 chiffres.',
  codeInconnu: 'Aucun code d\'invitation correspondant trouvé sur cet appareil maître.',
  lienCopie: 'Lien d\'invitation exact copié dans le presse-papiers.',
  messageCopie: 'Message d\'invitation copié dans le presse-papiers.',
} as const;

export const messageCollaborateurCree = (code: string): string =>
  `Collaborateur créé (premier accès protégé). Invitation ${code} valable 15 minutes prête.`;
export const messageNouvelleInvitation = (nomComplet: string, code: string): string =>
  `Nouvelle invitation 15 minutes générée pour ${nomComplet} : code ${code}.`;
export const messageAcces = (identifiant: string, actif: boolean): string =>
  actif ? `Compte ${identifiant} réactivé.` : `Accès de ${identifiant} révoqué immédiatement.`;
export const messageInvitationValidee = (inv: Pick<Invitation, 'code' | 'nom_complet' | 'identifiant'>): string =>
  `Invitation ${inv.code} vérifiée et validée pour ${inv.nom_complet} (${inv.identifiant}). Ce collaborateur peut se connecter.`;

export const RAISONS_INVITATION = {
  annulee: 'Cette invitation a été annulée.',
  consommee: 'Cette invitation a déjà été utilisée.',
  expiree: 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
  incorrecte: 'Code d\'invitation incorrect.',
} as const;

/** The join link: the base address without trailing slashes, the join path and the code. */
export function lienInvitation(base: string, code: string): string {
  return base.replace(/\/+$/, '') + CHEMIN_REJOINDRE + code;
}

/**
 * The base of a join link: the LAN server's address while sharing is on and that address is
 * known, otherwise the address the page itself came from.
 */
export function adresseBase(serveur: { actif: boolean; url_base: string }, origineDeLaPage: string): string {
  return serveur.actif && serveur.url_base ? serveur.url_base : origineDeLaPage;
}

/**
 * The same invitation with its link rebuilt on another base (sharing started after the invitation
 * was made). Only the displayed copy changes; the stored list keeps the link it was created with.
 */
export function reconstruireLienInvitation(invitation: Invitation, base: string): Invitation {
  return base ? { ...invitation, lien_local: lienInvitation(base, invitation.code) } : invitation;
}

export interface DonneesInvitation {
  collaborateurId: string;
  identifiant: string;
  nomComplet: string;
  telephoneWhatsapp: string;
  base: string;
}

/** `creerInvitation`: a new "active" invitation valid from `maintenantMs` for 15 minutes. */
export function creerInvitation(d: DonneesInvitation, code: string, maintenantMs: number): Invitation {
  const expire = maintenantMs + DUREE_INVITATION_MS;
  return {
    code,
    collaborateur_id: d.collaborateurId,
    identifiant: d.identifiant,
    nom_complet: d.nomComplet,
    telephone_whatsapp: d.telephoneWhatsapp,
    lien_local: lienInvitation(d.base, code),
    cree_le: new Date(maintenantMs).toISOString(),
    expire_le: new Date(expire).toISOString(),
    expire_le_ms: expire,
    statut: 'active',
  };
}

export type VerificationInvitation = { valide: true } | { valide: false; raison: string };

/**
 * `verifierInvitation`: the status before the time (a used code says so even once expired),
 * then the expiry — the expiry instant itself is still valid — then the code. Expiry is read from
 * `expire_le` whatever the status says; "reservee" counts as "active".
 */
export function verifierInvitation(invitation: Invitation, codeSaisi: string, maintenantMs: number): VerificationInvitation {
  if (invitation.statut === 'annulee') return { valide: false, raison: RAISONS_INVITATION.annulee };
  if (invitation.statut === 'consommee') return { valide: false, raison: RAISONS_INVITATION.consommee };
  const expire = Date.parse(invitation.expire_le);
  // An unreadable expiry is no reason to accept a code.
  if (!Number.isFinite(expire) || maintenantMs > expire) return { valide: false, raison: RAISONS_INVITATION.expiree };
  if (codeSaisi.trim() !== invitation.code) return { valide: false, raison: RAISONS_INVITATION.incorrecte };
  return { valide: true };
}

/** The list with a new invitation first, cut to the 30 newest. */
export function ajouterInvitation(liste: readonly Invitation[], invitation: Invitation): Invitation[] {
  return [invitation, ...liste].slice(0, MAX_INVITATIONS);
}

/** The list with every invitation carrying `code` marked as used. */
export function consommerCode(liste: readonly Invitation[], code: string): Invitation[] {
  return liste.map((i) => (i.code === code ? { ...i, statut: 'consommee' } : i));
}

/** hh:mm of an instant in the device's local time. */
export function heureLocale(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return '';
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

/** `messageInvitation`: the 18 lines sent to the collaborator, WhatsApp bold markers included. */
export function messageInvitation(application: string, invitation: Invitation, wifi: string, proprietaire: string): string {
  const reseau = wifi.trim() ? wifi : 'le réseau Wi-Fi de l\'équipe';
  return [
    '*ZERPAL | Invitation à rejoindre l\'équipe*',
    '',
    `Bonjour *${invitation.nom_complet}*,`,
    '',
    `Votre accès collaborateur à *${application}* est prêt.`,
    '',
    '*1. Rejoignez le Wi-Fi de l\'équipe*',
    `Connectez votre appareil à ${reseau}. L'appareil maître doit être allumé et le partage local actif.`,
    '',
    '*2. Ouvrez votre invitation*',
    invitation.lien_local,
    `Code d'invitation : *${invitation.code}*`,
    `Valable jusqu'à *${heureLocale(invitation.expire_le)}*, soit 15 minutes après sa génération.`,
    '',
    '*3. Connectez-vous à votre compte*',
    `Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *${invitation.identifiant}*, votre mot de passe et votre PIN personnel à six chiffres.`,
    '',
    `Si votre invitation a expiré, demandez-en une nouvelle à ${proprietaire}.`,
  ].join('\n');
}

export interface SaisieCollaborateur {
  nomComplet: string;
  identifiant: string;
  motDePasse: string;
  pin: string;
  role: RoleCollaborateur;
  telephoneWhatsapp: string;
}

/** The form's first check: every required field present, password long enough, PIN of six digits. */
export function saisieComplete(s: SaisieCollaborateur): boolean {
  return !!s.nomComplet.trim() && !!s.identifiant.trim() && estMotDePasseValide(s.motDePasse) && estPinValide(s.pin);
}

/** Whether a stored account already has this identifier, letter case aside. */
export function identifiantPris(comptes: readonly Pick<Compte, 'identifiant'>[], identifiant: string): boolean {
  const cherche = normaliserIdentifiant(identifiant);
  return comptes.some((c) => normaliserIdentifiant(String(c.identifiant ?? '')) === cherche);
}

/** A collaborator's account record; both derivations come from the one salt `selHex`. */
export function compteCollaborateur(
  s: SaisieCollaborateur,
  id: string,
  selHex: string,
  pinHashHex: string,
  motDePasseHashHex: string,
  maintenant: string,
): Compte {
  const identifiant = normaliserIdentifiant(s.identifiant);
  return {
    id,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: s.nomComplet.trim(),
    role: s.role,
    sel_hex: selHex,
    pin_hash_hex: pinHashHex,
    mot_de_passe_hash_hex: motDePasseHashHex,
    actif: true,
    premier_acces: true,
    telephone_whatsapp: s.telephoneWhatsapp.trim(),
    cree_le: maintenant,
  };
}

export type ConfirmationCode =
  | { ok: false; message: string }
  | { ok: true; invitation: Invitation; liste: Invitation[] };

/**
 * The owner confirms a code by hand: six digits, the newest invitation with that code, its check,
 * then every invitation with that code marked as used (the caller stores the list).
 */
export function confirmerCode(liste: readonly Invitation[], saisie: string, maintenantMs: number): ConfirmationCode {
  const code = saisie.trim();
  if (!/^[0-9]{6}$/.test(code)) return { ok: false, message: MESSAGES_EQUIPE.codeInvalide };
  const invitation = liste.find((i) => i.code === code);
  if (!invitation) return { ok: false, message: MESSAGES_EQUIPE.codeInconnu };
  const verification = verifierInvitation(invitation, code, maintenantMs);
  if (!verification.valide) return { ok: false, message: verification.raison };
  return { ok: true, invitation, liste: consommerCode(liste, code) };
}
