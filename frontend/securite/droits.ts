// Roles and the rights they carry. The role of the account that is current on a device decides what
// that device offers; an unknown or missing role is treated as the most restricted one.

export type Role = 'proprietaire' | 'gestionnaire' | 'operateur' | 'lecteur';

export interface Droits {
  peutEcrire: boolean;
  peutSupprimer: boolean;
  peutGererEquipe: boolean;
  peutGererParametres: boolean;
  peutVoirAudit: boolean;
}

const TABLE_DROITS: Record<Role, { libelle: string; droits: Droits }> = {
  proprietaire: {
    libelle: 'Propriétaire',
    droits: { peutEcrire: true, peutSupprimer: true, peutGererEquipe: true, peutGererParametres: true, peutVoirAudit: true },
  },
  gestionnaire: {
    libelle: 'Gestionnaire',
    droits: { peutEcrire: true, peutSupprimer: true, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: true },
  },
  operateur: {
    libelle: 'Opérateur',
    droits: { peutEcrire: true, peutSupprimer: false, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: false },
  },
  lecteur: {
    libelle: 'Lecteur',
    droits: { peutEcrire: false, peutSupprimer: false, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: false },
  },
};

function roleConnu(role: unknown): Role {
  return typeof role === 'string' && Object.prototype.hasOwnProperty.call(TABLE_DROITS, role) ? (role as Role) : 'lecteur';
}

/** The five rights of a role; a fresh object each time, so callers may not alter the table. */
export function droitsDuRole(role: unknown): Droits {
  return { ...TABLE_DROITS[roleConnu(role)].droits };
}

export function libelleRole(role: unknown): string {
  return TABLE_DROITS[roleConnu(role)].libelle;
}

/** Nobody signed in (before initialisation): no right at all. */
export const AUCUN_DROIT: Droits = droitsDuRole('lecteur');
