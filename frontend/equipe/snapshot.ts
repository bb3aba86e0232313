// The snapshot the owner's device hands the LAN server: everything the server needs to answer team
// devices (settings, accounts with their salts and hashes, invitations, records, tombstones), as
// one compact JSON text with its keys in a fixed order. Building it reads every table; the text is
// kept and reused for as long as nothing was written to the database.

import { IDENTIFIANT_PAQUET, NOM_APPLICATION, VERSION_APPLICATION } from '../commun/constantes';
import { MODULES } from '../modules/registre';
import type { Fiche } from '../modules/types';
import { generationEcritures } from '../stockage/base';
import { listerFiches } from '../stockage/fiches';
import { CLE_INVITATIONS } from '../stockage/schema';
import { lireMeta, lireStructureStockee, listerComptes } from '../stockage/tables';
import { lireTombstones } from '../stockage/tombstonesBase';
import { fusionnerStructure } from '../documents/structure';

type Objet = Record<string, unknown>;

export interface PartiesSnapshot {
  structure: object;
  comptes: readonly unknown[];
  invitations: readonly unknown[];
  /** Every record of each module table, training records included (they are dropped here). */
  tables: Readonly<Record<string, readonly Fiche[]>>;
  tombstones: readonly unknown[];
}

/** Each invitation with its `expire_le_ms`, computed from `expire_le` when it lacks a number. */
export function invitationsPourSnapshot(invitations: readonly unknown[]): unknown[] {
  return invitations.map((brut) => {
    if (typeof brut !== 'object' || brut === null || Array.isArray(brut)) return brut;
    const inv = brut as Objet;
    if (typeof inv.expire_le_ms === 'number' && Number.isFinite(inv.expire_le_ms)) return inv;
    const ms = typeof inv.expire_le === 'string' ? Date.parse(inv.expire_le) : Number.NaN;
    return { ...inv, expire_le_ms: Number.isFinite(ms) ? ms : 0 };
  });
}

/** The fields of a record that hold a text, a number, a boolean or null: every field a module defines. */
export function champsScalaires<T extends object>(record: T): T {
  const propre: Record<string, unknown> = {};
  for (const [cle, valeur] of Object.entries(record)) {
    if (valeur === null || typeof valeur === 'string' || typeof valeur === 'number' || typeof valeur === 'boolean') propre[cle] = valeur;
  }
  return propre as T;
}

/**
 * The snapshot text: keys in their fixed order, one key per module table in module order. Records
 * go with their scalar fields only: a nested value (from an old package) deeper than the server
 * reads would stop every push.
 */
export function assemblerSnapshot(p: PartiesSnapshot): string {
  const tables: Record<string, Fiche[]> = {};
  for (const m of MODULES) tables[m.table] = (p.tables[m.table] ?? []).filter((f) => f.est_formation !== true).map(champsScalaires);
  return JSON.stringify({
    app_nom: NOM_APPLICATION,
    app_version: VERSION_APPLICATION,
    identifiant_paquet: IDENTIFIANT_PAQUET,
    structure: p.structure,
    comptes: p.comptes,
    invitations: invitationsPourSnapshot(p.invitations),
    tables,
    tombstones: p.tombstones,
  });
}

/**
 * `construireSnapshot`: reads the database. `invitationsEnMemoire` stands in when the stored
 * invitation value is not a list.
 */
export async function construireSnapshot(invitationsEnMemoire: readonly unknown[] = []): Promise<string> {
  const tables: Record<string, Fiche[]> = {};
  for (const m of MODULES) tables[m.table] = await listerFiches(m.table);
  const [comptes, invitations, tombstones, structure] = await Promise.all([
    listerComptes(), lireInvitationsStockees(invitationsEnMemoire), lireTombstones(), lireStructureStockee(),
  ]);
  return assemblerSnapshot({ structure: fusionnerStructure(structure), comptes, invitations, tables, tombstones });
}

async function lireInvitationsStockees(enMemoire: readonly unknown[]): Promise<readonly unknown[]> {
  const valeur = await lireMeta(CLE_INVITATIONS);
  return Array.isArray(valeur) ? valeur : enMemoire;
}

/**
 * The last text built, with the write generation it was built at. A snapshot is pushed every two
 * seconds; with ten thousand records, building it each time would keep the processor busy for
 * nothing while nobody works.
 */
export class SnapshotEnCache {
  private texte: string | null = null;
  private generation = -1;

  constructor(
    private readonly construire: () => Promise<string>,
    private readonly generationCourante: () => number = generationEcritures,
  ) {}

  async obtenir(): Promise<string> {
    const avant = this.generationCourante();
    if (this.texte !== null && avant === this.generation) return this.texte;
    const texte = await this.construire();
    // A write that landed while the tables were read makes the text stale at once: the next
    // call builds again.
    this.texte = texte;
    this.generation = avant;
    return texte;
  }

  oublier(): void {
    this.texte = null;
  }
}
