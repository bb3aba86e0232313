// The invitation record as the shell holds it: the stored list (newest first) is read through
// `lireInvitations` so that every reader works with complete, typed entries.

export type StatutInvitation = 'active' | 'reservee' | 'expiree' | 'consommee' | 'annulee';

export interface Invitation {
  code: string;
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
  lien_local: string;
  cree_le: string;
  expire_le: string;
  expire_le_ms: number;
  statut: StatutInvitation;
}

const STATUTS: readonly string[] = ['active', 'reservee', 'expiree', 'consommee', 'annulee'];

const texte = (v: unknown): string => (typeof v === 'string' ? v : '');

/** One stored entry, or null when it has no code. Missing texts are empty; a missing `expire_le_ms` comes from `expire_le`. */
export function lireInvitation(brut: unknown): Invitation | null {
  if (typeof brut !== 'object' || brut === null || Array.isArray(brut)) return null;
  const o = brut as Record<string, unknown>;
  if (typeof o.code !== 'string' || !o.code) return null;
  const expire_le = texte(o.expire_le);
  const depuisTexte = Date.parse(expire_le);
  const expire_le_ms = typeof o.expire_le_ms === 'number' && Number.isFinite(o.expire_le_ms)
    ? o.expire_le_ms
    : Number.isFinite(depuisTexte) ? depuisTexte : 0;
  return {
    code: o.code,
    collaborateur_id: texte(o.collaborateur_id),
    identifiant: texte(o.identifiant),
    nom_complet: texte(o.nom_complet),
    telephone_whatsapp: texte(o.telephone_whatsapp),
    lien_local: texte(o.lien_local),
    cree_le: texte(o.cree_le),
    expire_le,
    expire_le_ms,
    // A status this version does not know is never taken for a usable invitation.
    statut: STATUTS.includes(texte(o.statut)) ? (o.statut as StatutInvitation) : 'annulee',
  };
}

export function lireInvitations(brut: unknown): Invitation[] {
  return Array.isArray(brut) ? brut.map(lireInvitation).filter((i): i is Invitation => i !== null) : [];
}
