// Test helpers of the team device: a LAN server double answering each call as the test says, the
// device's storage in memory (the queue's storage may be made to refuse writes, as a full quota
// does), the conflict dialog's list and a controlled clock.

import { expect } from 'vitest';
import { HorlogeControlee } from '../../commun/horloge';
import { stockageMemoire, stockageTolerant } from '../../commun/stockageLocal';
import { ClientEquipe } from '../clientEquipe';
import type { ConflitEnAttente, ListeConflits } from '../conflitEnAttente';
import { CLE_CONFLITS_REPORTES } from './conflitsReportes';
import { CLE_FILE_HORS_LIGNE, type MutationEnFile } from './fileAttente';
import { CLE_JETON_EQUIPE } from './sessionEquipe';

/** A reply: a status and a JSON body, a network failure, an HTML page, or nothing ever (a stalled Wi-Fi). */
export type Reponse = { statut: number; corps?: unknown } | 'panne' | 'html' | 'muet';
export interface Appel { url: string; methode: string; corps: Record<string, unknown> | null; entetes: Record<string, string>; signal?: AbortSignal | null }

export const COMPTE = { id: 'c1', identifiant: 'awa', nom_complet: 'Awa Diop', role: 'operateur' };
export const fiche = (id: string, v = 1, extra: Record<string, unknown> = {}) => ({ id, op_uuid: `op-${id}-${v}`, version_enregistrement: v, ...extra });
export const SNAPSHOT = { ok: true, compte: COMPTE, structure: { nomOrganisme: 'Studio Lumière' }, tables: { contrats: [fiche('a'), fiche('b')] } };

/** The conflict dialog's list as the shell keeps it: in arrival order; "Reporter" forgets them all. */
class ListeConflitsMemoire implements ListeConflits {
  private liste: readonly ConflitEnAttente[] = [];
  get(): readonly ConflitEnAttente[] {
    return this.liste;
  }
  ajouter(...conflits: ConflitEnAttente[]): void {
    this.liste = [...this.liste, ...conflits];
  }
  resoudre(conflit: ConflitEnAttente): void {
    this.liste = this.liste.filter((c) => c !== conflit);
  }
  toutReporter(): void {
    this.liste = [];
  }
}

export interface OptionsBanc { jeton?: string; file?: MutationEnFile[]; reportes?: unknown[]; plein?: { plein: boolean }; local?: Storage; compte?: object }

/** A LAN server double: each call goes to `repondre`, which may be changed between steps. */
export function banc(options: OptionsBanc = {}) {
  const appels: Appel[] = [];
  const snapshot = options.compte ? { ...SNAPSHOT, compte: options.compte } : SNAPSHOT;
  let repondre: (a: Appel) => Reponse = (a) => (a.url.includes('snapshot') ? { statut: 200, corps: snapshot } : { statut: 200, corps: { ok: true } });
  const local = options.local ?? stockageMemoire();
  const session = stockageMemoire();
  if (options.jeton) session.setItem(CLE_JETON_EQUIPE, options.jeton);
  if (options.file) local.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify(options.file));
  if (options.reportes) local.setItem(CLE_CONFLITS_REPORTES, JSON.stringify(options.reportes));
  const horloge = new HorlogeControlee(Date.UTC(2026, 11, 1));
  const conflits = new ListeConflitsMemoire();
  const fetch = (async (entree: RequestInfo | URL, init?: RequestInit) => {
    const a: Appel = {
      url: String(entree),
      methode: init?.method ?? 'GET',
      corps: typeof init?.body === 'string' ? (JSON.parse(init.body) as Record<string, unknown>) : null,
      entetes: (init?.headers ?? {}) as Record<string, string>,
      signal: init?.signal,
    };
    appels.push(a);
    const r = repondre(a);
    // A stalled Wi-Fi: no answer and no error, ever.
    if (r === 'muet') return new Promise<Response>(() => undefined);
    if (r === 'panne') throw new TypeError('Failed to fetch');
    if (r === 'html') return new Response('<html></html>', { status: 200, headers: { 'Content-Type': 'text/html' } });
    return new Response(JSON.stringify(r.corps ?? {}), { status: r.statut, headers: { 'Content-Type': 'application/json' } });
  }) as typeof globalThis.fetch;
  // As in the page: the browser's storage behind the tolerant wrapper; `plein` makes it refuse writes (full quota).
  const plein = options.plein;
  const stockageLocal = stockageTolerant(() => ({
    getItem: (k: string) => local.getItem(k),
    setItem: (k: string, v: string) => {
      if (plein?.plein) throw new DOMException('quota', 'QuotaExceededError');
      local.setItem(k, v);
    },
    removeItem: (k: string) => local.removeItem(k),
  }));
  const client = new ClientEquipe({
    stockageLocal, stockageSession: session, fetch, horloge, conflits,
    agent: 'Mozilla/5.0 (Linux; Android 14)', deriver: async (secret, sel) => `h(${secret},${sel})`,
  });
  return {
    client, appels, local, session, horloge, conflits,
    repondre: (f: (a: Appel) => Reponse) => (repondre = f),
    mutations: () => appels.filter((a) => a.url.endsWith('/mutate')).map((a) => a.corps!),
    fileStockee: () => JSON.parse(local.getItem(CLE_FILE_HORS_LIGNE) ?? '[]') as MutationEnFile[],
  };
}

export type Banc = ReturnType<typeof banc>;

/** Lets the pending calls and their replies run. */
export const laisserFiler = async () => {
  for (let i = 0; i < 10; i++) await new Promise((r) => setTimeout(r, 0));
};

/** A device whose tab held a token: detected as a team device, its session restored from the snapshot. */
export async function connecte(options: OptionsBanc = {}): Promise<Banc> {
  const b = banc({ jeton: 'j'.repeat(64), ...options });
  expect(await b.client.detecter({ invite: '', cheminRejoindre: true, dansHote: false, marqueur: true })).toBe(true);
  expect(b.client.get().compte).toEqual(options.compte ?? COMPTE);
  b.appels.length = 0;
  return b;
}

export const upsert = (id: string, op: string, v = 2): MutationEnFile => ({ op_uuid: op, type: 'upsert', table: 'contrats', record: fiche(id, v, { op_uuid: op }), base_version: v - 1, cree_le: '' });
