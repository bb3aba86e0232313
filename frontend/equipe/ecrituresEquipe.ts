// The team screen's writes. Each one reads what it changes inside its own transaction and writes
// it back there: two operations started together (a creation and "Inviter (15 min)", a revocation
// and a pull that brings the account's first access) run one after the other on the stored data,
// never on copies the screen took earlier.

import type { Compte } from '../securite/credentials';
import { ajouterInvitation, confirmerCode, type ConfirmationCode } from './equipe';
import { lireInvitations, type Invitation } from './invitation';
import { ajouterJournal } from '../stockage/journal';
import { dansTransaction, type TransactionEcriture } from '../stockage/base';
import type { EntreeJournalDemandee } from '../stockage/fiches';
import { CLE_INVITATIONS, TABLE_COMPTES, TABLE_JOURNAL, TABLE_META } from '../stockage/schema';
import { IdentifiantDejaPris } from '../stockage/tables';

async function listeStockee(tx: TransactionEcriture): Promise<Invitation[]> {
  const entree = (await tx.objectStore(TABLE_META).get(CLE_INVITATIONS)) as { valeur?: unknown } | undefined;
  return lireInvitations(entree?.valeur);
}

async function ecrireListe(tx: TransactionEcriture, liste: readonly Invitation[]): Promise<void> {
  await tx.objectStore(TABLE_META).put({ cle: CLE_INVITATIONS, valeur: [...liste] });
}

const journaliser = (j: EntreeJournalDemandee, tx: TransactionEcriture) => ajouterJournal(j.utilisateur, j.action, j.cible, j.details, tx);

const identifiantMinuscule = (c: { identifiant?: unknown }): string => String(c.identifiant ?? '').trim().toLowerCase();

/**
 * A new collaborator: the account, its invitation put first in the stored list (30 kept) and the
 * journal entry, together. The identifier is checked again inside. Returns the list as stored.
 */
export function creerCollaborateurEtInvitation(compte: Compte, invitation: Invitation, journal: EntreeJournalDemandee): Promise<Invitation[]> {
  return dansTransaction([TABLE_COMPTES, TABLE_META, TABLE_JOURNAL], async (tx) => {
    const comptes = tx.objectStore(TABLE_COMPTES);
    const existants = (await comptes.getAll()) as Compte[];
    if (existants.some((c) => identifiantMinuscule(c) === identifiantMinuscule(compte))) throw new IdentifiantDejaPris(compte.identifiant);
    await comptes.add(compte);
    const liste = ajouterInvitation(await listeStockee(tx), invitation);
    await ecrireListe(tx, liste);
    await journaliser(journal, tx);
    return liste;
  });
}

/** Puts an invitation first in the stored list (30 kept). Returns the list as stored. */
export function ajouterInvitationEnBase(invitation: Invitation): Promise<Invitation[]> {
  return dansTransaction([TABLE_META], async (tx) => {
    const liste = ajouterInvitation(await listeStockee(tx), invitation);
    await ecrireListe(tx, liste);
    return liste;
  });
}

/**
 * The hand check of a code against the stored list; when valid, the list with the code consumed
 * and the journal entry are written together. Returns the check's outcome.
 */
export function confirmerCodeEnBase(saisie: string, maintenantMs: number): Promise<ConfirmationCode> {
  return dansTransaction([TABLE_META, TABLE_JOURNAL], async (tx) => {
    const r = confirmerCode(await listeStockee(tx), saisie, maintenantMs);
    if (r.ok) {
      await ecrireListe(tx, r.liste);
      await journaliser({ utilisateur: r.invitation.identifiant, action: 'INVITATION_VALIDEE', cible: r.invitation.code, details: '15min_ok' }, tx);
    }
    return r;
  });
}

export class CompteIntrouvable extends Error {
  constructor() {
    super('compte introuvable');
    this.name = 'CompteIntrouvable';
  }
}

/**
 * Sets `actif` on the stored account and journals it; every other field stays as stored (a first
 * access taken by a pull since the screen was drawn keeps its new salt and hashes). The owner's
 * account is never touched. Returns the account as stored now.
 */
export function changerActifEnBase(
  id: string,
  actif: boolean,
  journal: (stocke: Compte) => EntreeJournalDemandee,
): Promise<Compte> {
  return dansTransaction([TABLE_COMPTES, TABLE_JOURNAL], async (tx) => {
    const comptes = tx.objectStore(TABLE_COMPTES);
    const stocke = (await comptes.get(id)) as Compte | undefined;
    if (!stocke || stocke.role === 'proprietaire') throw new CompteIntrouvable();
    const nouveau: Compte = { ...stocke, actif };
    await comptes.put(nouveau);
    await journaliser(journal(stocke), tx);
    return nouveau;
  });
}
