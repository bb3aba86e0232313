// A team member's device: its bearer token (per tab), its online flag and its queue of changes
// waiting for the main device (persistent, shared by every account of the browser). The calls to
// the LAN server come with the join, login and refresh screens; this holds what they will share.

import type { Horloge } from '../shell/services/horloge';
import { Service } from '../shell/services/service';
import { lireJson, type Stockage } from '../stockage';

export const CLE_JETON_EQUIPE = 'zerpal-wifi-secondary-token';
export const CLE_FILE_HORS_LIGNE = 'zerpal-wifi-offline-queue';

type Fiche = Record<string, unknown>;

interface MutationCommune {
  op_uuid: string;
  table: string;
  /** When the change was made, ISO 8601 UTC. */
  cree_le: string;
}
export type MutationEnFile =
  | (MutationCommune & { type: 'upsert'; record: Fiche; base_version?: number })
  | (MutationCommune & { type: 'delete'; id: string });

export interface EtatClientEquipe {
  jeton: string | null;
  enLigne: boolean;
  file: readonly MutationEnFile[];
}

export interface AdaptateursClientEquipe {
  /** Per-tab storage: the token survives a reload, not the closing of the tab. */
  stockageSession: Stockage;
  /** Persistent storage: the queue survives the tab. */
  stockageLocal: Stockage;
  fetch: typeof fetch;
  horloge: Horloge;
}

const estObjet = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function lireMutation(brut: unknown): MutationEnFile | null {
  if (!estObjet(brut) || typeof brut.op_uuid !== 'string' || typeof brut.table !== 'string') return null;
  const commun = { op_uuid: brut.op_uuid, table: brut.table, cree_le: typeof brut.cree_le === 'string' ? brut.cree_le : '' };
  if (brut.type === 'upsert' && estObjet(brut.record)) {
    return typeof brut.base_version === 'number'
      ? { ...commun, type: 'upsert', record: brut.record, base_version: brut.base_version }
      : { ...commun, type: 'upsert', record: brut.record };
  }
  if (brut.type === 'delete' && typeof brut.id === 'string') return { ...commun, type: 'delete', id: brut.id };
  return null;
}

/** The stored queue; an unreadable one is empty, unreadable entries are dropped. */
export function lireFile(stockage: Stockage): MutationEnFile[] {
  const brut = lireJson(stockage, CLE_FILE_HORS_LIGNE);
  return Array.isArray(brut) ? brut.map(lireMutation).filter((m): m is MutationEnFile => m !== null) : [];
}

/** A change queued again under the same `op_uuid` replaces the earlier one and goes last. */
export function ajouterALaFile(file: readonly MutationEnFile[], mutation: MutationEnFile): MutationEnFile[] {
  return [...file.filter((m) => m.op_uuid !== mutation.op_uuid), mutation];
}

export class ClientEquipe extends Service<EtatClientEquipe> {
  constructor(readonly adaptateurs: AdaptateursClientEquipe) {
    super({ jeton: null, enLigne: true, file: [] });
  }

  /** At start-up: the token of this tab and the queue of this browser. */
  restaurer(): void {
    this.publier({ ...this.get(), jeton: this.adaptateurs.stockageSession.getItem(CLE_JETON_EQUIPE), file: lireFile(this.adaptateurs.stockageLocal) });
  }

  /** Keeps the token for the tab, or forgets it (logout, revocation, failed restoration). */
  definirJeton(jeton: string | null): void {
    if (jeton) this.adaptateurs.stockageSession.setItem(CLE_JETON_EQUIPE, jeton);
    else this.adaptateurs.stockageSession.removeItem(CLE_JETON_EQUIPE);
    this.publier({ ...this.get(), jeton });
  }

  definirEnLigne(enLigne: boolean): void {
    if (enLigne !== this.get().enLigne) this.publier({ ...this.get(), enLigne });
  }

  /**
   * Queues a change. The stored queue is read and written whole, so a change queued by another
   * tab of this browser in the meantime is kept.
   */
  mettreEnFile(mutation: MutationEnFile): void {
    const file = ajouterALaFile(lireFile(this.adaptateurs.stockageLocal), mutation);
    this.adaptateurs.stockageLocal.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify(file));
    this.publier({ ...this.get(), file });
  }
}
