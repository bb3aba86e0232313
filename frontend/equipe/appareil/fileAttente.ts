// A team device's queue of changes waiting for the main device. It is kept in this browser's
// persistent storage, whole (every account's changes, each tagged with the account that made it),
// so that a change queued by another tab is never lost; when the browser refuses to store it, this
// page keeps it in memory and says so.

import { ecrireVerifie, lireJson, type Stockage } from '../../commun/stockageLocal';
import { estObjet, type Fiche } from './lan';

export const CLE_FILE_HORS_LIGNE = 'zerpal-wifi-offline-queue';

interface MutationCommune {
  op_uuid: string;
  table: string;
  /** When the change was made, ISO 8601 UTC. */
  cree_le: string;
  /**
   * Kept on this device only, never sent: the identifier of the account that made the change.
   * Absent on changes queued before accounts were told apart; those go with the next account.
   */
  compte?: string;
}

export type MutationEnFile =
  | (MutationCommune & {
      type: 'upsert';
      record: Fiche;
      base_version?: number;
      /** Kept on this device only, never sent: the record the edit started from, to merge a refused change. */
      base?: Fiche;
    })
  | (MutationCommune & { type: 'delete'; id: string });

export type UpsertEnFile = MutationEnFile & { type: 'upsert' };

function lireMutation(brut: unknown): MutationEnFile | null {
  if (!estObjet(brut) || typeof brut.op_uuid !== 'string' || typeof brut.table !== 'string') return null;
  const commun: MutationCommune = { op_uuid: brut.op_uuid, table: brut.table, cree_le: typeof brut.cree_le === 'string' ? brut.cree_le : '' };
  if (typeof brut.compte === 'string') commun.compte = brut.compte;
  if (brut.type === 'upsert' && estObjet(brut.record)) {
    return {
      ...commun, type: 'upsert', record: brut.record,
      ...(typeof brut.base_version === 'number' ? { base_version: brut.base_version } : {}),
      ...(estObjet(brut.base) ? { base: brut.base } : {}),
    };
  }
  if (brut.type === 'delete' && typeof brut.id === 'string') return { ...commun, type: 'delete', id: brut.id };
  return null;
}

/** The stored queue; an unreadable one is empty, unreadable entries are dropped. */
export function lireFile(stockage: Stockage): MutationEnFile[] {
  const brut = lireJson(stockage, CLE_FILE_HORS_LIGNE);
  return Array.isArray(brut) ? brut.map(lireMutation).filter((m): m is MutationEnFile => m !== null) : [];
}

/** Whether a change or conflict tagged `compte` belongs to the account `identifiant` (untagged ones go with any). */
export const estDuCompte = (c: { compte?: unknown }, identifiant: string): boolean => c.compte === undefined || c.compte === identifiant;

/** The part of the queue an account may send: its own changes, and untagged ones. */
export function fileDuCompte(file: readonly MutationEnFile[], identifiant: string): MutationEnFile[] {
  return file.filter((m) => estDuCompte(m, identifiant));
}

/** A queued change as it travels: the tags this device keeps for itself stay here. */
export function mutationFilaire(m: MutationEnFile): Record<string, unknown> {
  const { compte: _compte, ...filaire } = m;
  if (filaire.type === 'upsert') {
    const { base: _base, ...sansBase } = filaire;
    return sansBase;
  }
  return filaire;
}

/** A change queued again under the same `op_uuid` replaces the earlier one and goes last. */
export function ajouterALaFile(file: readonly MutationEnFile[], mutation: MutationEnFile): MutationEnFile[] {
  return [...file.filter((m) => m.op_uuid !== mutation.op_uuid), mutation];
}

/** The whole queue with one account's part replaced by `mienne`; the other accounts' changes stay as they are. */
export function remplacerPartDuCompte(file: readonly MutationEnFile[], mienne: readonly MutationEnFile[], identifiant: string): MutationEnFile[] {
  const autres = file.filter((m) => !estDuCompte(m, identifiant) && !mienne.some((n) => n.op_uuid === m.op_uuid));
  return [...autres, ...mienne];
}

/** The stored queue and this page's copy of it. `apresEcriture` hears of every write (the whole queue, and whether it is stored). */
export class FileEquipe {
  /**
   * The queue as this page last wrote it, while the browser refuses to store it (full or
   * disabled storage); null when the stored queue is up to date. Only this page's copy is
   * trusted then: the stored one is stale.
   */
  private enMemoire: MutationEnFile[] | null = null;

  constructor(
    private readonly stockage: Stockage,
    private readonly apresEcriture: (file: MutationEnFile[], stockee: boolean) => void = () => undefined,
  ) {}

  /** The queue: the stored one, or this page's copy while storage refuses it. */
  toute(): MutationEnFile[] {
    return this.enMemoire ? [...this.enMemoire] : lireFile(this.stockage);
  }

  duCompte(identifiant: string): MutationEnFile[] {
    return fileDuCompte(this.toute(), identifiant);
  }

  /** Stores the whole queue; when the browser refuses, keeps it in memory. True when it is stored. */
  ecrire(file: MutationEnFile[]): boolean {
    const stockee = ecrireVerifie(this.stockage, CLE_FILE_HORS_LIGNE, JSON.stringify(file));
    this.enMemoire = stockee ? null : [...file];
    this.apresEcriture(file, stockee);
    return stockee;
  }

  /**
   * Queues a change under the account `identifiant` (untagged without one). The queue is read
   * and written whole, so a change queued by another tab of this browser in the meantime is kept.
   */
  ajouter(mutation: MutationEnFile, identifiant: string): boolean {
    return this.ecrire(ajouterALaFile(this.toute(), identifiant ? { ...mutation, compte: identifiant } : mutation));
  }

  /** Replaces one account's part of the queue; the other accounts' changes stay as they are. */
  remplacerDuCompte(mienne: MutationEnFile[], identifiant: string): boolean {
    return this.ecrire(remplacerPartDuCompte(this.toute(), mienne, identifiant));
  }
}
