// The audit journal in the local database: appending an entry (alone, or inside the record
// store's transaction so that a change and its entry commit together), checking the chain,
// reading the most recent entries for the journal screen.

import { dansTransaction, obtenirBase, type TransactionEcriture } from '../store/base';
import { TABLE_JOURNAL } from '../store/schema';
import { nouvelUuid } from './uuid';
import {
  comparerOrdreChaine,
  construireEntree,
  debutVerification,
  NB_ENTREES_RECENTES,
  trierOrdreChaine,
  verifierChaine,
  verifierTranche,
  type EntreeJournal,
  type ResultatVerification,
} from './journalChaine';

export * from './journalChaine';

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
 * Entries read and checked at a time: the screen shows its progress between two slices. Small
 * reads cost the database less per entry: in Chromium, reading 100 000 entries through the rank
 * index costs its database process about half the time in slices of 250 as in slices of 5 000.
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

/** A finite number, or undefined. */
const nombreFini = (cle: IDBValidKey | undefined): number | undefined =>
  typeof cle === 'number' && Number.isFinite(cle) ? cle : undefined;

/** The check of a journal some entries of which have no usable rank: the whole table in chain order. */
async function verifierEnLisantTout(suivi?: SuiviVerification): Promise<ResultatVerification> {
  const resultat = verifierChaine(await lireJournal());
  suivi?.(resultat.total, resultat.total);
  return resultat;
}

/**
 * `verifierJournal`: recomputes the whole chain. The journal is never pruned, so it is read in
 * slices of consecutive append ranks through the rank index (no full read, no sort) and
 * `suivi` hears of each slice checked, the page staying free to draw it. The next slices are
 * asked for before the current one is hashed, so the database reads while the page hashes. Should an
 * entry lack a usable rank (damaged by hand), the whole table is read and put in chain order
 * instead, which still gives that entry its place; the slices tell when that may be so (an
 * anomaly, or fewer entries than counted), and only then are the ranked entries counted, a
 * count that costs about as much as reading them through the index.
 */
export async function verifierJournal(
  suivi?: SuiviVerification,
  tailleTranche: number = TRANCHE_VERIFICATION,
): Promise<ResultatVerification> {
  const db = await obtenirBase();
  const tx = db.transaction(TABLE_JOURNAL);
  const index = tx.store.index('rang_ajout');
  // The count and the lowest and highest ranks, asked for together.
  const [total, premier, dernier] = await Promise.all([
    tx.store.count(),
    index.openKeyCursor(null, 'next'),
    index.openKeyCursor(null, 'prev'),
  ]);
  suivi?.(0, total);
  if (total === 0) return { intact: true, total: 0 };
  const [min, max] = [nombreFini(premier?.key), nombreFini(dernier?.key)];
  if (min === undefined || max === undefined) return verifierEnLisantTout(suivi);
  const rangsUtilisables = async (): Promise<boolean> =>
    (await db.countFromIndex(TABLE_JOURNAL, 'rang_ajout', IDBKeyRange.bound(min, max))) === total;

  const suite = debutVerification();
  // The slices asked for and not checked yet, in rank order, up to the highest rank: the
  // database reads ahead while the page hashes. The check stops once the count is reached.
  const demandees: Promise<EntreeJournal[]>[] = [];
  let prochaine = Math.floor(min);
  const demander = (): void => {
    while (demandees.length + TRANCHES_PAR_LECTURE <= TRANCHES_EN_AVANCE && prochaine <= max) {
      const rangs = db.transaction(TABLE_JOURNAL).store.index('rang_ajout');
      for (let k = 0; k < TRANCHES_PAR_LECTURE && prochaine <= max; k++) {
        const plage = IDBKeyRange.bound(prochaine, prochaine + tailleTranche, false, true);
        demandees.push(rangs.getAll(plage) as Promise<EntreeJournal[]>);
        prochaine += tailleTranche;
      }
    }
  };
  const abandonner = (): void => {
    for (const d of demandees.splice(0)) d.catch(() => undefined);
  };
  let pausee = performance.now();
  try {
    demander();
    while (demandees.length > 0 && suite.verifiees < total) {
      const tranche: EntreeJournal[] = await (demandees.shift() as Promise<EntreeJournal[]>);
      demander();
      // Equal ranks (a damaged journal) fall in one slice and keep the order of the full check.
      tranche.sort(comparerOrdreChaine);
      const anomalie = verifierTranche(suite, tranche);
      if (anomalie !== undefined) {
        abandonner();
        return (await rangsUtilisables()) ? { intact: false, total, anomalieIndex: anomalie } : verifierEnLisantTout(suivi);
      }
      suivi?.(suite.verifiees, total);
      if (suite.verifiees < total && performance.now() - pausee >= INTERVALLE_PAUSE_MS) {
        await pause();
        pausee = performance.now();
      }
    }
  } finally {
    abandonner();
  }
  if (suite.verifiees < total && !(await rangsUtilisables())) return verifierEnLisantTout(suivi);
  // Fewer entries than counted: some were removed during the check; what was read holds together.
  return { intact: true, total: suite.verifiees };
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
