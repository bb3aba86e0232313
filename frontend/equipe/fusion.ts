// Two versions of one record that both started from a known one: which fields each side changed,
// and the record that keeps both sides' changes when they touched different fields. Pure: the
// team device calls it on a refused change (it knows the record its edit started from), the main
// device on a team device's forced choice.

import { appliquerCalculs, moduleParTable } from '../modules/registre';
import type { Fiche, ValeursFiche } from '../modules/types';
import { estChampEnveloppe } from '../stockage/enveloppe';

type Enregistrement = Record<string, unknown>;

export interface Fusion {
  /** The other side's record with this side's own changes laid over it; computed fields recomputed. */
  fiche: Enregistrement;
  /** Business fields changed here only (kept in `fiche`). */
  champsLocaux: string[];
  /** Business fields changed on the other side only (kept in `fiche`). */
  champsDistants: string[];
  /** Business fields changed on both sides to different values: `fiche` holds the other side's. */
  enConflit: string[];
}

const a = (f: Enregistrement, cle: string): boolean => Object.prototype.hasOwnProperty.call(f, cle);

/** Same value, a missing field and null counting as the same absence. */
function memeValeur(x: unknown, y: unknown): boolean {
  if ((x === undefined || x === null) && (y === undefined || y === null)) return true;
  if (typeof x === 'object' || typeof y === 'object') return JSON.stringify(x) === JSON.stringify(y);
  return x === y;
}

/** Fields computed from others: they follow the merged values and are never compared. */
function champsCalcules(table: string): Set<string> {
  return new Set((moduleParTable(table)?.champs ?? []).filter((c) => c.type === 'calcule').map((c) => c.cle));
}

function clesMetier(table: string, ...fiches: Enregistrement[]): string[] {
  const calcules = champsCalcules(table);
  const cles: string[] = [];
  for (const f of fiches) for (const k of Object.keys(f)) if (!estChampEnveloppe(k) && !calcules.has(k) && !cles.includes(k)) cles.push(k);
  return cles;
}

function recalculer(table: string, f: Enregistrement): Enregistrement {
  const module = moduleParTable(table);
  return module ? (appliquerCalculs(module, f as ValeursFiche) as Enregistrement) : f;
}

/**
 * Three-way merge of one record: `base` is the version both sides started from, `local` this
 * side's, `distant` the other side's. The result starts from `distant` (its envelope included) and
 * takes every field changed only here; a field changed on both sides to the same value is no
 * conflict. With no field in `enConflit`, `fiche` loses nothing of either side.
 */
export function fusionnerChamps(table: string, base: Enregistrement, local: Enregistrement, distant: Enregistrement): Fusion {
  const fiche: Enregistrement = { ...distant };
  const champsLocaux: string[] = [];
  const champsDistants: string[] = [];
  const enConflit: string[] = [];
  for (const cle of clesMetier(table, base, local, distant)) {
    const ici = !memeValeur(local[cle], base[cle]);
    const labas = !memeValeur(distant[cle], base[cle]);
    if (ici && labas) {
      if (!memeValeur(local[cle], distant[cle])) enConflit.push(cle);
    } else if (ici) {
      champsLocaux.push(cle);
      if (a(local, cle)) fiche[cle] = local[cle];
      else delete fiche[cle];
    } else if (labas) {
      champsDistants.push(cle);
    }
  }
  return { fiche: recalculer(table, fiche), champsLocaux, champsDistants, enConflit };
}

/**
 * The merged record with the fields in conflict taken from one side: what each button of the
 * conflict dialog would keep. Both keep every change made on one side only.
 */
export function versionsAChoisir(table: string, f: Fusion, local: Enregistrement): { local: Enregistrement; distant: Enregistrement } {
  const avecLocal: Enregistrement = { ...f.fiche };
  for (const cle of f.enConflit) {
    if (a(local, cle)) avecLocal[cle] = local[cle];
    else delete avecLocal[cle];
  }
  return { local: recalculer(table, avecLocal), distant: f.fiche };
}

/** A field's label for messages: the module's, else its key. */
export function libelleChamp(table: string, cle: string): string {
  return moduleParTable(table)?.champs.find((c) => c.cle === cle)?.libelle ?? cle;
}

const liste = (table: string, cles: readonly string[]): string => cles.map((c) => libelleChamp(table, c)).join(', ');

/** The one line a team device shows after merging without asking. */
export function messageFusion(table: string, f: Pick<Fusion, 'champsLocaux' | 'champsDistants'>): string {
  return `Fusion automatique : vos changements (${liste(table, f.champsLocaux)}) et ceux faits en parallèle sur l'appareil maître (${liste(table, f.champsDistants)}) sont conservés.`;
}

/**
 * On the main device, a team member's forced choice ("Garder ma version locale") arriving over the
 * record as stored: the business fields whose stored value it replaces (computed fields aside).
 * Empty when it replaces nothing made here.
 */
export function champsRemplaces(table: string, stockee: Enregistrement | undefined, recue: Enregistrement): string[] {
  if (!stockee) return [];
  return clesMetier(table, stockee, recue).filter((cle) => a(recue, cle) && !memeValeur(stockee[cle], recue[cle]));
}

/** What the main device says on screen when a team member's choice replaced changes made there. */
export function messageRemplacement(table: string, id: string, utilisateur: string, champs: readonly string[]): string {
  return `Conflit tranché par ${utilisateur} sur un appareil de l'équipe : sa version a remplacé sur la fiche ${id.slice(0, 10)} vos valeurs de ${liste(table, champs)}.`;
}

/** A record's envelope for the merged version sent after a refusal: one version above the main device's. */
export function ficheFusionneeAEnvoyer(fusionnee: Enregistrement, distant: Enregistrement, opUuid: string, maintenant: string): Fiche {
  const v = typeof distant.version_enregistrement === 'number' ? distant.version_enregistrement : 1;
  return { ...fusionnee, op_uuid: opUuid, version_enregistrement: v + 1, modifie_le: maintenant } as Fiche;
}
