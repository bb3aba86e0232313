// The owner's sharing operations over the real database: the record store for pulled changes,
// `meta` for what a pull left unapplied, the journal, and the snapshot reused while nothing was
// written.

import type { ValeursFiche } from '../modules/types';
import { ajouterJournal } from '../stockage/journal';
import { dansTransaction } from '../stockage/base';
import { enregistrerFiche, lireFiche, supprimerFiches } from '../stockage/fiches';
import { CLE_INVITATIONS, TABLE_COMPTES, TABLE_META } from '../stockage/schema';
import { ecrireMeta, lireMeta, supprimerEntree } from '../stockage/tables';
import type { AdaptateursProprietaire } from './partage';
import { construireSnapshot, SnapshotEnCache } from './snapshot';
import { appliquerPremierAcces, CLE_RESTE_TIRAGE, fusionnerStatutsInvitation, type MagasinTirage } from './tirage';

type Objet = Record<string, unknown>;

export const magasinTirageReel: MagasinTirage = {
  enregistrerFiche: (table, record, utilisateur) => enregistrerFiche(table, record as ValeursFiche, utilisateur, false),
  supprimerFiche: (table, id, utilisateur) => supprimerFiches(table, [id], utilisateur),
  lireFiche: (table, id) => lireFiche(table, id),
  journaliser: async (utilisateur, action, cible, details) => {
    await ajouterJournal(utilisateur, action, cible, details);
  },
  // Read and written in one transaction: a revocation saved meanwhile is never written over.
  appliquerPremiersAcces: (acces) => dansTransaction([TABLE_COMPTES], async (tx) => {
    const comptes = tx.objectStore(TABLE_COMPTES);
    let changes = 0;
    for (const a of acces) {
      const nouveau = appliquerPremierAcces(await comptes.get(a.id), a);
      if (!nouveau) continue;
      await comptes.put(nouveau);
      changes++;
    }
    return changes;
  }),
  // The same for the list: an invitation created meanwhile stays.
  appliquerStatutsInvitation: (statuts) => dansTransaction([TABLE_META], async (tx) => {
    const meta = tx.objectStore(TABLE_META);
    const entree = (await meta.get(CLE_INVITATIONS)) as { valeur?: unknown } | undefined;
    if (!Array.isArray(entree?.valeur)) return null;
    const { liste, change } = fusionnerStatutsInvitation(entree.valeur, statuts);
    if (!change) return null;
    await meta.put({ cle: CLE_INVITATIONS, valeur: liste });
    return liste as Objet[];
  }),
  lireReste: () => lireMeta(CLE_RESTE_TIRAGE),
  ecrireReste: (reste) => (reste ? ecrireMeta(CLE_RESTE_TIRAGE, reste) : supprimerEntree(TABLE_META, CLE_RESTE_TIRAGE)),
};

export function adaptateursProprietaire(suites: AdaptateursProprietaire['suites']): AdaptateursProprietaire {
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
