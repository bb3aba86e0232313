// The audit journal in the local database: appending an entry (alone, or inside the record
// store's transaction so that a change and its entry commit together), checking the chain,
// reading the most recent entries for the journal screen.

import { dansTransaction, obtenirBase, type TransactionEcriture } from './base';
import { TABLE_JOURNAL } from './schema';
import { nouvelUuid } from '../commun/uuid';
import { chargerSha256Journal } from '../securite/journalSha256';
import {
  construireEntree,
  NB_ENTREES_RECENTES,
  trierOrdreChaine,
  VerificationDesordre,
  type EntreeJournal,
  type ResultatVerification,
} from '../securite/journalChaine';

export * from '../securite/journalChaine';

/** `utilisateur` of an entry when no account is current. */
export const UTILISATEUR_PROPRIETAIRE = 'proprietaire';
/** `utilisateur` of a change pulled from a secondary device that names nobody. */
export const UTILISATEUR_COLLAB_WIFI = 'collab_wifi';

/** The last entry in chain order (highest append rank), read inside the transaction that will append after it. */
async function derniereEntree(tx: TransactionEcriture): Promise<EntreeJournal | undefined> {
  const curseur = await tx.objectStore(TABLE_JOURNAL).index('rang_ajout').openCursor(null, 'prev');
  return curseur ? (curseur.value as EntreeJournal) : undefined;
}

/**
 * `ajouterJournal`: appends one entry after the last one in chain order and returns it.
 * Given a transaction (which must cover `journal`), the entry is written inside it and
 * commits or fails with the rest of that transaction; otherwise it runs in its own. Reading
 * the last entry and inserting the new one happen in one transaction, so two appends never
 * chain to the same entry.
 */
export async function ajouterJournal(
  utilisateur: string,
  action: string,
  cible: string,
  details: string,
  transaction?: TransactionEcriture,
): Promise<EntreeJournal> {
  const ajouter = async (tx: TransactionEcriture): Promise<EntreeJournal> => {
    const precedente = await derniereEntree(tx);
    const entree = construireEntree(precedente, {
      id: nouvelUuid(),
      horodatage: new Date().toISOString(),
      utilisateur,
      action,
      cible,
      details,
    });
    // `add`, not `put`: an id that already exists must fail, never replace an entry.
    await tx.objectStore(TABLE_JOURNAL).add(entree);
    return entree;
  };
  return transaction ? ajouter(transaction) : dansTransaction([TABLE_JOURNAL], ajouter);
}

/** Every entry, in chain order. */
export async function lireJournal(): Promise<EntreeJournal[]> {
  const db = await obtenirBase();
  return trierOrdreChaine((await db.getAll(TABLE_JOURNAL)) as EntreeJournal[]);
}

/**
 * Entries read and checked at a time (on average): the screen shows its progress between two
 * slices. Small reads cost the database less per entry: in Chromium, reading 100 000 entries
 * costs its database process about half the time in slices of 250 as in slices of 1 000.
 */
export const TRANCHE_VERIFICATION = 250;

/**
 * Slices read in one transaction. Each transaction costs the page and the database about as
 * much as reading a slice of 250 entries, so slices are asked for a few at a time.
 */
const TRANCHES_PAR_LECTURE = 4;

/** Slices asked for ahead of the one being checked (two transactions' worth), so that the database is never idle. */
const TRANCHES_EN_AVANCE = 2 * TRANCHES_PAR_LECTURE;

/** The page is let draw (the progress) at most this often. */
const INTERVALLE_PAUSE_MS = 50;

/** Progress of a check: entries checked so far, out of `total`. */
export type SuiviVerification = (verifiees: number, total: number) => void;

const pause = (): Promise<void> => new Promise((ok) => setTimeout(ok, 0));

/**
 * `nombre` consecutive ranges of the table's keys that together hold every key, in key order
 * (null: the whole table). Identifiers are random UUIDs, spread evenly over their first four
 * hexadecimal digits, so each range holds about as many entries; any other key still falls in
 * one of them (numbers and texts below the first bound in the first, the rest in the last).
 */
function plagesIdentifiants(nombre: number): (IDBKeyRange | null)[] {
  const n = Math.min(0x10000, Math.max(1, Math.floor(nombre)));
  if (n === 1) return [null];
  const bornes = Array.from({ length: n - 1 }, (_, k) => Math.floor(((k + 1) * 0x10000) / n).toString(16).padStart(4, '0'));
  return [
    IDBKeyRange.upperBound(bornes[0], true),
    ...bornes.slice(1).map((borne, k) => IDBKeyRange.bound(bornes[k], borne, false, true)),
    IDBKeyRange.lowerBound(bornes[n - 2]),
  ];
}

/**
 * `verifierJournal`: recomputes the whole chain. The journal is never pruned, so it is read in
 * slices of consecutive keys, not in chain order: following the rank index, the database
 * fetches each entry from elsewhere in the table, which costs it half as much again. Each
 * entry's own digest is checked as its slice comes, the next slices being read meanwhile, and
 * `suivi` hears every `tailleTranche` entries checked, the page staying free to draw it. Once
 * all are read, the links are followed in chain order (see `VerificationDesordre`).
 */
export async function verifierJournal(
  suivi?: SuiviVerification,
  tailleTranche: number = TRANCHE_VERIFICATION,
): Promise<ResultatVerification> {
  await chargerSha256Journal();
  const db = await obtenirBase();
  const total = await db.count(TABLE_JOURNAL);
  suivi?.(0, total);
  if (total === 0) return { intact: true, total: 0 };

  const verification = new VerificationDesordre(total);
  const plages = plagesIdentifiants(Math.ceil(total / tailleTranche));
  // The slices asked for and not checked yet, in key order.
  const demandees: Promise<EntreeJournal[]>[] = [];
  let prochaine = 0;
  const demander = (): void => {
    while (demandees.length + TRANCHES_PAR_LECTURE <= TRANCHES_EN_AVANCE && prochaine < plages.length) {
      const table = db.transaction(TABLE_JOURNAL).store;
      for (let k = 0; k < TRANCHES_PAR_LECTURE && prochaine < plages.length; k++) {
        demandees.push(table.getAll(plages[prochaine++]) as Promise<EntreeJournal[]>);
      }
    }
  };
  const abandonner = (): void => {
    for (const d of demandees.splice(0)) d.catch(() => undefined);
  };
  let annoncees = 0;
  let pausee = performance.now();
  try {
    demander();
    while (demandees.length > 0) {
      const tranche = await (demandees.shift() as Promise<EntreeJournal[]>);
      demander();
      verification.ajouter(tranche);
      // Progress goes by whole slices: the key ranges hold uneven numbers of entries.
      const recues = Math.min(verification.recues, total);
      while (annoncees + tailleTranche <= recues) {
        annoncees += tailleTranche;
        suivi?.(annoncees, total);
      }
      if (demandees.length > 0 && performance.now() - pausee >= INTERVALLE_PAUSE_MS) {
        await pause();
        pausee = performance.now();
      }
    }
  } finally {
    abandonner();
  }
  const resultat = verification.conclure(total);
  if (resultat.intact && resultat.total > annoncees) suivi?.(resultat.total, total);
  return resultat;
}

/**
 * The most recent entries, newest first (the journal screen shows 80): the last appended,
 * whatever their instants say. Walks the rank index backwards instead of loading a journal
 * that is never pruned.
 */
export async function lireJournalRecent(nombre: number = NB_ENTREES_RECENTES): Promise<EntreeJournal[]> {
  const db = await obtenirBase();
  const lues: EntreeJournal[] = [];
  let curseur = await db.transaction(TABLE_JOURNAL).store.index('rang_ajout').openCursor(null, 'prev');
  while (curseur && lues.length < nombre) {
    lues.push(curseur.value as EntreeJournal);
    curseur = await curseur.continue();
  }
  return lues;
}
