// The one connection to the local database. Screens never touch IndexedDB: they call the
// store's functions, which get the connection here.

import { openDB, type IDBPDatabase, type IDBPTransaction } from 'idb';
import { NOM_BASE_DONNEES } from '../commun/constantes';
import { marquerTablesEcrites, porteeEcriture } from './marques';
import { mettreANiveau, VERSION_BASE } from './schema';

let connexion: Promise<IDBPDatabase> | null = null;
let generation = 0;

/**
 * A number that changes after every write of this page (committed or aborted): a reader that saw
 * the same number before and after can reuse what it built from the database meanwhile.
 */
export function generationEcritures(): number {
  return generation;
}

export function noterEcriture(): void {
  generation++;
}

/**
 * Opens the database (creating its tables the first time, migrating an older one) and keeps the connection for the
 * life of the page; later calls get the same connection. A failed opening is not kept, so a
 * later call tries again.
 */
export function ouvrirBase(): Promise<IDBPDatabase> {
  if (!connexion) {
    const ouverture = openDB(NOM_BASE_DONNEES, VERSION_BASE, {
      upgrade: (db, ancienne, _nouvelle, tx) => mettreANiveau(db, ancienne, tx),
      // Another page deleting the database: let it, and reopen on the next request.
      blocking: () => {
        void ouverture.then((db) => db.close());
        connexion = null;
        noterEcriture();
      },
      terminated: () => {
        connexion = null;
      },
    });
    connexion = ouverture;
    ouverture.catch(() => {
      if (connexion === ouverture) connexion = null;
    });
  }
  return connexion;
}

/** The open database (opened on first use). */
export function obtenirBase(): Promise<IDBPDatabase> {
  return ouvrirBase();
}

/** Closes the connection; the next request opens it again. */
export async function fermerBase(): Promise<void> {
  const courante = connexion;
  connexion = null;
  if (courante) (await courante.catch(() => null))?.close();
}

export type TransactionEcriture = IDBPTransaction<unknown, string[], 'readwrite'>;

/**
 * Runs `travail` in one read-write transaction over `tables` and resolves once the transaction
 * has committed. If `travail` fails, for any reason, the transaction is aborted, nothing of it
 * is written, and the promise rejects with the original error (the database's own error when a
 * request failed). Inside `travail`, await only requests of this transaction: waiting on
 * anything else lets IndexedDB commit early. Each module table of `tables` gets a new write mark
 * (marques.ts) in the same transaction, except those listed in `luesSeulement`.
 */
export async function dansTransaction<T>(
  tables: readonly string[],
  travail: (tx: TransactionEcriture) => Promise<T>,
  luesSeulement: readonly string[] = [],
): Promise<T> {
  const db = await obtenirBase();
  const tx = db.transaction(porteeEcriture(tables), 'readwrite');
  // First request of the transaction: it commits or aborts with the write itself.
  marquerTablesEcrites(tx, luesSeulement.length === 0 ? tables : tables.filter((t) => !luesSeulement.includes(t)));
  // The outcome is awaited below; this keeps an abort from surfacing as an unhandled rejection.
  const fin = tx.done;
  fin.catch(() => undefined);
  let resultat: T;
  try {
    try {
      resultat = await travail(tx);
    } catch (erreur) {
      try {
        tx.abort();
      } catch {
        // Already aborted by the failed request, or already finished.
      }
      throw erreur;
    }
    await fin;
  } finally {
    noterEcriture();
  }
  return resultat;
}
