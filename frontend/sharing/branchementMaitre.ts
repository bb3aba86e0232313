// The owner's sharing operations over the real database: the record store for pulled changes,
// `meta` for what a pull left unapplied, the journal, and the snapshot reused while nothing was
// written.

import type { ValeursFiche } from '../modules/types';
import type { Compte } from '../security/credentials';
import { ajouterJournal } from '../security/journal';
import { enregistrerFiche, supprimerFiches } from '../store/fiches';
import { TABLE_META } from '../store/schema';
import { ecrireInvitations, ecrireMeta, enregistrerCompte, lireMeta, supprimerEntree } from '../store/tables';
import type { AdaptateursProprietaire } from './partage';
import { construireSnapshot, SnapshotEnCache } from './snapshot';
import { CLE_RESTE_TIRAGE, type MagasinTirage, type SuitesTirage } from './tirage';

export const magasinTirageReel: MagasinTirage = {
  enregistrerFiche: (table, record, utilisateur) => enregistrerFiche(table, record as ValeursFiche, utilisateur, false),
  supprimerFiche: (table, id, utilisateur) => supprimerFiches(table, [id], utilisateur),
  async enregistrerComptes(comptes) {
    for (const c of comptes) await enregistrerCompte(c as unknown as Compte);
  },
  enregistrerInvitations: (invitations) => ecrireInvitations(invitations),
  lireReste: () => lireMeta(CLE_RESTE_TIRAGE),
  ecrireReste: (reste) => (reste ? ecrireMeta(CLE_RESTE_TIRAGE, reste) : supprimerEntree(TABLE_META, CLE_RESTE_TIRAGE)),
};

export function adaptateursProprietaire(suites: Omit<SuitesTirage, 'etatServeur' | 'invitationsRemplacees'>): AdaptateursProprietaire {
  let enMemoire: readonly unknown[] = [];
  const cache = new SnapshotEnCache(() => construireSnapshot(enMemoire));
  return {
    snapshot: (invitations) => {
      if (invitations !== enMemoire) {
        // The list in memory stands in only when the stored one is unreadable; a new one may change the text.
        enMemoire = invitations;
        cache.oublier();
      }
      return cache.obtenir();
    },
    journal: async (utilisateur, action, cible, details) => {
      await ajouterJournal(utilisateur, action, cible, details);
    },
    magasin: magasinTirageReel,
    suites,
  };
}
