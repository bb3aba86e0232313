// Synchronisation packages, the pure part: building the package text, reading a received one,
// comparing its records with ours, and the record a conflict's choice writes. No storage here.

import { MODULES, moduleParTable } from '../modules/registre';
import type { Fiche } from '../modules/types';
import { estChampEnveloppe, tamponnerEnveloppe } from '../stockage/enveloppe';
import type { Tombstone } from '../stockage/tombstones';

export const MESSAGE_PAQUET_INVALIDE = 'Fichier de synchronisation invalide.';
export const TYPE_MIME_PAQUET = 'application/json';
/** Far above a package of tens of thousands of records; a bigger file is refused unread. */
export const TAILLE_MAX_PAQUET = 64 * 1024 * 1024;

export type SourceConflit = 'paquet' | 'wifi';

export interface ConflitPaquet {
  table: string;
  id: string;
  local: Fiche;
  distant: Fiche;
  source: SourceConflit;
}

export interface Paquet {
  version_format: 1;
  appareil_emetteur: string;
  genere_le: string;
  tables: Record<string, Fiche[]>;
  tombstones: Tombstone[];
}

export function nomFichierPaquet(instant: Date): string {
  return `sync-lvn-${instant.getTime()}.json`;
}

/** The package of this device: records per module table in module order, training ones left out. */
export function construirePaquet(
  fichesParTable: Readonly<Record<string, readonly Fiche[]>>,
  tombstones: readonly Tombstone[],
  appareil: string,
  instant: Date,
): Paquet {
  const tables: Record<string, Fiche[]> = {};
  for (const m of MODULES) tables[m.table] = (fichesParTable[m.table] ?? []).filter((f) => f.est_formation !== true);
  return { version_format: 1, appareil_emetteur: appareil, genere_le: instant.toISOString(), tables, tombstones: [...tombstones] };
}

export function serialiserPaquet(paquet: Paquet): string {
  return JSON.stringify(paquet, null, 2);
}

/** What a received package holds, as far as it goes: a missing part reads as absent. */
export interface PaquetLu {
  tables: Record<string, Fiche[]>;
  tombstones: unknown[] | null;
}

const estObjet = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** A value a record field may hold: text, number, yes/no or nothing. Lists and objects are not. */
export function estValeurSimple(v: unknown): boolean {
  return v === null || typeof v === 'string' || typeof v === 'boolean' || (typeof v === 'number' && Number.isFinite(v));
}

/** A version a received record may carry: a whole number from 0 up that counts exactly. */
export function estVersionSure(v: unknown): boolean {
  return typeof v === 'number' && Number.isSafeInteger(v) && v >= 0;
}

/**
 * Why a received record cannot be taken, or null when it can: a package travels unsigned, so a
 * version that is not a safe whole number (it would outrank every real one, or compare as
 * nothing) and a field that is not a simple value (nested data a screen cannot show and the LAN
 * snapshot refuses) are refused before anything is written.
 */
export function defautFicheRecue(f: Record<string, unknown>): string | null {
  const id = String(f.id).slice(0, 40);
  if (f.version_enregistrement !== undefined && !estVersionSure(f.version_enregistrement)) {
    return `Fiche « ${id} » : version « ${String(JSON.stringify(f.version_enregistrement)).slice(0, 40)} » refusée (nombre entier positif attendu).`;
  }
  for (const [cle, valeur] of Object.entries(f)) {
    if (!estValeurSimple(valeur)) return `Fiche « ${id} » : le champ « ${cle.slice(0, 40)} » n'est pas une valeur simple.`;
  }
  return null;
}

/**
 * A received record as this device may store it: only the sender's example records are examples,
 * never one that arrives here (an example is hidden from the indicators and cleared without a
 * tombstone, so the flag must not come from outside).
 */
export function ficheRecueSure(f: Fiche): Fiche {
  return f.est_exemple === true ? { ...f, est_exemple: false } : f;
}

/**
 * A record pulled from a team device, as the main device may store it: its simple fields only
 * (nested data from a hostile writer is dropped, not stored and pushed back in every snapshot),
 * and never an example.
 */
export function ficheTireeSure(f: Record<string, unknown>): Record<string, unknown> {
  const sure: Record<string, unknown> = {};
  for (const [cle, valeur] of Object.entries(f)) if (estValeurSimple(valeur)) sure[cle] = valeur;
  if (sure.est_exemple === true) sure.est_exemple = false;
  return sure;
}

/** A refused package: the invalid-file message, then the reason when there is one. */
export class PaquetRefuse extends Error {
  constructor(raison?: string) {
    super(raison ? `${MESSAGE_PAQUET_INVALIDE} ${raison}` : MESSAGE_PAQUET_INVALIDE);
    this.name = 'PaquetRefuse';
  }
}

/**
 * Reads a package's text. Not JSON, not an object, or a `tables` / `tombstones` of the wrong kind
 * (or a table list holding anything but records with a text id, a safe version and simple field
 * values) is refused with the invalid-file message before anything is written; a missing `tables`
 * or `tombstones` is only skipped. Received records never come in as examples.
 */
export function lirePaquet(texte: string): PaquetLu {
  let brut: unknown;
  try {
    brut = JSON.parse(texte);
  } catch {
    throw new PaquetRefuse();
  }
  if (!estObjet(brut)) throw new PaquetRefuse();
  const tables: Record<string, Fiche[]> = {};
  if (brut.tables !== undefined) {
    if (!estObjet(brut.tables)) throw new PaquetRefuse();
    for (const m of MODULES) {
      const liste = brut.tables[m.table];
      if (liste === undefined) continue;
      if (!Array.isArray(liste)) throw new PaquetRefuse();
      for (const f of liste) {
        if (!estObjet(f) || typeof f.id !== 'string' || f.id === '') throw new PaquetRefuse();
        const defaut = defautFicheRecue(f);
        if (defaut) throw new PaquetRefuse(defaut);
      }
      tables[m.table] = (liste as Fiche[]).map(ficheRecueSure);
    }
  }
  let tombstones: unknown[] | null = null;
  if (brut.tombstones !== undefined) {
    if (!Array.isArray(brut.tombstones)) throw new PaquetRefuse();
    tombstones = brut.tombstones;
  }
  return { tables, tombstones };
}

/** A record's version, 1 when missing. */
export function versionOuUn(fiche: Record<string, unknown>): number {
  const v = fiche.version_enregistrement;
  return typeof v === 'number' && Number.isFinite(v) ? v : 1;
}

/** A record's version for comparisons: 0 when missing (a record never written). */
export function versionComparee(fiche: Fiche): number {
  const v = fiche.version_enregistrement;
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

const IGNORES = new Set(['modifie_le', 'op_uuid']);

function egalProfond(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ca = Object.keys(a);
  const cb = Object.keys(b);
  if (ca.length !== cb.length) return false;
  return ca.every((k) => Object.prototype.hasOwnProperty.call(b, k) &&
    egalProfond((a as Record<string, unknown>)[k], (b as Record<string, unknown>)[k]));
}

/** Two records of the same version say the same thing when every field but `modifie_le` and `op_uuid` agrees. */
export function memeContenu(a: Fiche, b: Fiche): boolean {
  const cles = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const k of cles) {
    if (IGNORES.has(k)) continue;
    const dansA = Object.prototype.hasOwnProperty.call(a, k);
    const dansB = Object.prototype.hasOwnProperty.call(b, k);
    if (dansA !== dansB || !egalProfond(a[k], b[k])) return false;
  }
  return true;
}

export interface Comparaison {
  aAjouter: Fiche[];
  aRemplacer: Fiche[];
  conflits: ConflitPaquet[];
}

/**
 * Our records of one table against the package's, in package order: an unknown id is added,
 * a higher version replaces ours, an equal version that says something else is a conflict, and
 * a lower version is ignored without being counted.
 */
export function comparerPaquet(locales: readonly Fiche[], recues: readonly Fiche[], table: string): Comparaison {
  const parId = new Map<string, Fiche>();
  for (const f of locales) parId.set(f.id, f);
  const r: Comparaison = { aAjouter: [], aRemplacer: [], conflits: [] };
  for (const distant of recues) {
    const local = parId.get(distant.id);
    if (!local) r.aAjouter.push(distant);
    else if (versionComparee(distant) > versionComparee(local)) r.aRemplacer.push(distant);
    else if (versionComparee(distant) === versionComparee(local) && !memeContenu(local, distant)) {
      r.conflits.push({ table, id: distant.id, local, distant, source: 'paquet' });
    }
  }
  return r;
}

/**
 * Whether the stored record is no longer the one the conflict showed as ours (saved, pulled or
 * deleted since): a choice made on the old one would write over a change nobody compared.
 */
export function aBouge(stockee: Fiche | undefined, local: Fiche): boolean {
  if (!stockee) return true;
  return versionComparee(stockee) !== versionComparee(local) || stockee.op_uuid !== local.op_uuid;
}

/**
 * The record a choice writes: the chosen side, one version above both sides and above the stored
 * record (a version never goes down), with a new operation.
 */
export function ficheResolue(
  conflit: ConflitPaquet,
  choix: 'local' | 'distant',
  opUuid: string,
  maintenant: string,
  stockee?: Fiche,
): Fiche {
  const choisie = choix === 'local' ? conflit.local : conflit.distant;
  return tamponnerEnveloppe(choisie, {
    id: conflit.id,
    opUuid,
    versionPrecedente: Math.max(versionOuUn(conflit.local), versionOuUn(conflit.distant), stockee ? versionComparee(stockee) : 0),
    creeLe: typeof choisie.cree_le === 'string' ? choisie.cree_le : undefined,
    maintenant,
    estExemple: choisie.est_exemple === true,
    formation: choisie.est_formation === true,
  });
}

/** What an import is about to do, asked before anything is written. */
export function messageApercuImport(a: number, r: number, d: number, c: number): string {
  return `Ce paquet va ajouter ${a} fiche(s), en remplacer ${r}, en supprimer ${d}, et ${c} conflit(s) seront à arbitrer. Appliquer ?`;
}

/** Said with every import and beside the package buttons. */
export const AVERTISSEMENT_PAQUET =
  "Un paquet de synchronisation n'est ni chiffré ni signé : toute personne qui a le fichier peut le lire ou le modifier. N'importez qu'un fichier reçu directement d'un appareil de confiance.";

export function messageImport(a: number, r: number, d: number, c: number): string {
  return `Synchronisation : ${a} ajouté(s), ${r} mis à jour, ${d} supprimé(s), ${c} conflit(s) à arbitrer.`;
}

export function messageExport(nbTombstones: number, messageSauvegarde: string): string {
  return `Paquet de synchronisation exporté (incluant ${nbTombstones} suppression(s)). ${messageSauvegarde}`;
}

/** The stored record changed while its conflict waited: the dialog shows it again, with this. */
export function messageConflitARevoir(id: string): string {
  return `La fiche ${id.slice(0, 10)} a changé sur cet appareil pendant l'arbitrage : comparez de nouveau les deux versions.`;
}

export function messageResolution(id: string, choix: 'local' | 'distant'): string {
  const fin = choix === 'local' ? 'version locale conservée' : 'version distante appliquée';
  return `Conflit résolu sur ${id.slice(0, 10)} (${fin}).`;
}

// ---------- what the conflict dialog shows ----------

export interface LigneConflit {
  cle: string;
  libelle: string;
  local: string;
  distant: string;
  differe: boolean;
}

function texteValeur(v: unknown): string {
  if (v === undefined || v === null) return '—';
  if (typeof v === 'object') return JSON.stringify(v);
  return String(v);
}

/** One row per business field, in first appearance order (ours, then theirs), labelled from the module. */
export function lignesConflit(conflit: { table: string; local: Record<string, unknown>; distant: Record<string, unknown> }): LigneConflit[] {
  const module = moduleParTable(conflit.table);
  const cles: string[] = [];
  for (const k of [...Object.keys(conflit.local), ...Object.keys(conflit.distant)]) {
    if (!estChampEnveloppe(k) && !cles.includes(k)) cles.push(k);
  }
  return cles.map((cle) => {
    const libelle = module?.champs.find((c) => c.cle === cle)?.libelle ?? cle;
    const local = texteValeur(conflit.local[cle]);
    const distant = texteValeur(conflit.distant[cle]);
    return { cle, libelle, local, distant, differe: local !== distant };
  });
}

export function titreConflits(n: number): string {
  return `Conflit de synchronisation (${n} ${n > 1 ? 'restants' : 'restant'})`;
}

export function nomModuleDeTable(table: string): string {
  return moduleParTable(table)?.nom ?? table;
}

export function badgeSource(source: SourceConflit): string {
  return source === 'wifi' ? 'Conflit Wi-Fi (HTTP 409)' : 'Conflit paquet local (.json)';
}
