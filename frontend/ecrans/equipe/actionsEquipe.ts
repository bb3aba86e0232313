// The team screen's operations: each one checks, derives, writes and answers one French message
// for the screen's message line. A refused operation writes nothing.

import type { Compte } from '../../securite/credentials';
import { deriverEmpreinte, genererCodeInvitation, genererSelHex, normaliserIdentifiant } from '../../securite/credentials';
import {
  MESSAGES_EQUIPE, compteCollaborateur, creerInvitation, identifiantPris,
  messageAcces, messageCollaborateurCree, messageInvitationValidee, messageNouvelleInvitation, saisieComplete,
  type SaisieCollaborateur,
} from '../../equipe/equipe';
import type { Invitation } from '../../equipe/invitation';
import { nouvelUuid } from '../../commun/uuid';
import { IdentifiantDejaPris, listerComptes } from '../../stockage/tables';
import { messageErreur } from '../../commun/messageErreur';
import { ajouterInvitationEnBase, changerActifEnBase, confirmerCodeEnBase, creerCollaborateurEtInvitation } from '../../equipe/ecrituresEquipe';

export interface ContexteEquipe {
  /** Written into journal entries. */
  utilisateur: string;
  /** The base address of join links at this moment. */
  base: string;
  maintenant?: () => number;
}

export interface ResultatEquipe {
  ok: boolean;
  message: string;
  /** Set when the list of invitations changed: the new list, newest first. */
  invitations?: Invitation[];
  /** Set when an invitation was made: the one to display. */
  invitation?: Invitation;
}

const instant = (c: ContexteEquipe): number => (c.maintenant ?? Date.now)();

export async function creerCollaborateur(saisie: SaisieCollaborateur, c: ContexteEquipe): Promise<ResultatEquipe> {
  if (!saisieComplete(saisie)) return { ok: false, message: MESSAGES_EQUIPE.formulaireIncomplet };
  try {
    if (identifiantPris(await listerComptes(), saisie.identifiant)) return { ok: false, message: MESSAGES_EQUIPE.identifiantExistant };
    const sel = genererSelHex();
    const pinHash = await deriverEmpreinte(saisie.pin, sel);
    const motDePasseHash = await deriverEmpreinte(saisie.motDePasse, sel);
    const maintenant = instant(c);
    const compte = compteCollaborateur(saisie, nouvelUuid(), sel, pinHash, motDePasseHash, new Date(maintenant).toISOString());
    const invitation = creerInvitation(
      {
        collaborateurId: compte.id, identifiant: compte.identifiant, nomComplet: compte.nom_complet,
        telephoneWhatsapp: compte.telephone_whatsapp ?? '', base: c.base,
      },
      genererCodeInvitation(),
      maintenant,
    );
    const invitations = await creerCollaborateurEtInvitation(compte, invitation, {
      utilisateur: c.utilisateur, action: 'AJOUT_COLLABORATEUR', cible: compte.identifiant, details: compte.role,
    });
    return { ok: true, message: messageCollaborateurCree(invitation.code), invitation, invitations };
  } catch (err) {
    if (err instanceof IdentifiantDejaPris) return { ok: false, message: MESSAGES_EQUIPE.identifiantExistant };
    return { ok: false, message: messageErreur('Création du collaborateur impossible', err) };
  }
}

/** A fresh 15-minute invitation for an active collaborator; earlier ones keep their status. */
export async function inviterANouveau(compte: Compte, c: ContexteEquipe): Promise<ResultatEquipe> {
  const invitation = creerInvitation(
    {
      collaborateurId: compte.id, identifiant: normaliserIdentifiant(compte.identifiant), nomComplet: compte.nom_complet,
      telephoneWhatsapp: compte.telephone_whatsapp ?? '', base: c.base,
    },
    genererCodeInvitation(),
    instant(c),
  );
  let invitations: Invitation[];
  try {
    invitations = await ajouterInvitationEnBase(invitation);
  } catch (err) {
    return { ok: false, message: messageErreur('Enregistrement de l\'invitation impossible', err) };
  }
  return { ok: true, message: messageNouvelleInvitation(compte.nom_complet, invitation.code), invitation, invitations };
}

/** Revokes an active collaborator or reactivates a revoked one. The owner's account is never touched. */
export async function basculerAcces(compte: Compte, c: ContexteEquipe): Promise<ResultatEquipe> {
  if (compte.role === 'proprietaire') return { ok: false, message: messageErreur('Opération impossible', 'compte du propriétaire') };
  const actif = !compte.actif;
  try {
    const stocke = await changerActifEnBase(compte.id, actif, (s) => ({
      utilisateur: c.utilisateur, action: actif ? 'REACTIVATION_COLLAB' : 'REVOCATION_COLLAB', cible: s.identifiant, details: s.role,
    }));
    return { ok: true, message: messageAcces(stocke.identifiant, actif) };
  } catch (err) {
    return { ok: false, message: messageErreur('Modification du compte impossible', err) };
  }
}

/** The owner confirms a collaborator's code by hand. */
export async function validerCodeALaMain(saisie: string, c: ContexteEquipe): Promise<ResultatEquipe> {
  try {
    const r = await confirmerCodeEnBase(saisie, instant(c));
    if (!r.ok) return { ok: false, message: r.message };
    return { ok: true, message: messageInvitationValidee(r.invitation), invitations: r.liste };
  } catch (err) {
    return { ok: false, message: messageErreur('Validation de l\'invitation impossible', err) };
  }
}
