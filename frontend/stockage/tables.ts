// Plain access to the tables that are not module tables: accounts, settings, `meta` entries
// (tombstones, invitations), training progress. Module records go through `fiches.ts`.

import { noterEcriture, obtenirBase } from './base';
import {
  CLE_INVITATIONS,
  CLE_STRUCTURE,
  TABLE_COMPTES,
  TABLE_FORMATION,
  TABLE_META,
  TABLE_PARAMETRES,
} from './schema';
import type { Compte } from '../securite/credentials';

/**
 * The tables written here entry by entry. The journal is not one of them: it is only ever
 * appended to through its chain, and module records go through the record store.
 */
export const TABLES_LIBRES = [TABLE_COMPTES, TABLE_PARAMETRES, TABLE_META, TABLE_FORMATION] as const;
export type TableLibre = (typeof TABLES_LIBRES)[number];

function verifierTableLibre(table: string): void {
  if (!(TABLES_LIBRES as readonly string[]).includes(table)) throw new Error(`Écriture directe interdite dans la table ${table}`);
}

/** Every entry of a table, unordered. */
export async function lireTout<T = unknown>(table: string): Promise<T[]> {
  const db = await obtenirBase();
  return (await db.getAll(table)) as T[];
}

/** The entry with that key, or undefined. */
export async function lireEntree<T = unknown>(table: string, cle: IDBValidKey): Promise<T | undefined> {
  const db = await obtenirBase();
  return (await db.get(table, cle)) as T | undefined;
}

/** Writes (creates or replaces) one entry; its key is inside it. */
export async function ecrireEntree(table: TableLibre, entree: object): Promise<void> {
  verifierTableLibre(table);
  const db = await obtenirBase();
  try {
    await db.put(table, entree);
  } finally {
    noterEcriture();
  }
}

/** Removes the entry with that key (nothing happens when there is none). */
export async function supprimerEntree(table: TableLibre, cle: IDBValidKey): Promise<void> {
  verifierTableLibre(table);
  const db = await obtenirBase();
  try {
    await db.delete(table, cle);
  } finally {
    noterEcriture();
  }
}

/** Number of entries of a table. */
export async function compterEntrees(table: string): Promise<number> {
  const db = await obtenirBase();
  return db.count(table);
}

/** Entry shape of the `meta` and `parametres` tables. */
export interface EntreeCleValeur<T = unknown> {
  cle: string;
  valeur: T;
}

/** The `valeur` of a `meta` entry, or undefined when there is none. */
export async function lireMeta(cle: string): Promise<unknown> {
  return (await lireEntree<EntreeCleValeur>(TABLE_META, cle))?.valeur;
}

export async function ecrireMeta(cle: string, valeur: unknown): Promise<void> {
  await ecrireEntree(TABLE_META, { cle, valeur });
}

/** A `meta` entry that holds a list: a missing entry or a value that is not a list reads as empty. */
export async function lireListeMeta<T = unknown>(cle: string): Promise<T[]> {
  const valeur = await lireMeta(cle);
  return Array.isArray(valeur) ? (valeur as T[]) : [];
}

/** The stored invitation list (newest first); empty when missing or unreadable. */
export function lireInvitations<T = unknown>(): Promise<T[]> {
  return lireListeMeta<T>(CLE_INVITATIONS);
}

/** The `valeur` of a `parametres` entry, or undefined. */
export async function lireParametre(cle: string): Promise<unknown> {
  return (await lireEntree<EntreeCleValeur>(TABLE_PARAMETRES, cle))?.valeur;
}

export async function ecrireParametre(cle: string, valeur: unknown): Promise<void> {
  await ecrireEntree(TABLE_PARAMETRES, { cle, valeur });
}

/** The stored organisation settings as stored (the caller lays them over the defaults). */
export function lireStructureStockee(): Promise<unknown> {
  return lireParametre(CLE_STRUCTURE);
}

export function ecrireStructure(structure: object): Promise<void> {
  return ecrireParametre(CLE_STRUCTURE, structure);
}

/** What a start reads before its first screen, from one read-only transaction. */
export interface LecturesDemarrage {
  comptes: Compte[];
  /** The stored organisation settings as stored, undefined when there are none. */
  structure: unknown;
  invitations: unknown[];
}

/**
 * The accounts, the settings record and the invitation list together: one transaction instead of
 * three, so the database answers the start once.
 */
export async function lireLecturesDemarrage(): Promise<LecturesDemarrage> {
  const db = await obtenirBase();
  const tx = db.transaction([TABLE_COMPTES, TABLE_PARAMETRES, TABLE_META], 'readonly');
  const [comptes, parametre, invitations] = await Promise.all([
    tx.objectStore(TABLE_COMPTES).getAll() as Promise<Compte[]>,
    tx.objectStore(TABLE_PARAMETRES).get(CLE_STRUCTURE) as Promise<EntreeCleValeur | undefined>,
    tx.objectStore(TABLE_META).get(CLE_INVITATIONS) as Promise<EntreeCleValeur | undefined>,
    tx.done,
  ]);
  const liste = invitations?.valeur;
  return { comptes, structure: parametre?.valeur, invitations: Array.isArray(liste) ? liste : [] };
}

/** Every account, unordered. */
export function listerComptes(): Promise<Compte[]> {
  return lireTout<Compte>(TABLE_COMPTES);
}

/** Creates or replaces an account. */
export function enregistrerCompte(compte: Compte): Promise<void> {
  return ecrireEntree(TABLE_COMPTES, compte);
}

/** Raised when an account with the same identifier (letter case aside) is already stored. */
export class IdentifiantDejaPris extends Error {
  constructor(identifiant: string) {
    super(`Identifiant déjà utilisé : ${identifiant}`);
    this.name = 'IdentifiantDejaPris';
  }
}

/** Every training progress entry. */
export function listerFormation<T = unknown>(): Promise<T[]> {
  return lireTout<T>(TABLE_FORMATION);
}

export function enregistrerFormation(entree: { id: string }): Promise<void> {
  return ecrireEntree(TABLE_FORMATION, entree);
}
