// The module list over a large table: what a keystroke or a sort click needs is prepared once per
// list read and reused. Search texts are built once per record (in idle time, else on the first
// search), sort orders are positions in the read list (typed arrays, not records), and the
// status filter and the search give positions too; only the visible records are put together.
// Every answer is the one `listeVisible` (regles.ts) gives for the same records and list state.

import { champStatut, type ValeurIndicateur } from '../modules/registre';
import type { DefinitionModule, ValeursFiche } from '../modules/types';
import type { SensTri } from './ordre';
import { calculerRangs, ordreParRangs, rangsTri, type Rangs } from './rangs';
import { construireTexteRecherche, entreeIndicateurs, FILTRE_TOUS, normaliserRecherche, type EtatListe } from './regles';

/** The records of one list read, with what its searches and sorts reuse. */
export class ListePreparee<T extends ValeursFiche> {
  private readonly textes: (string | undefined)[];
  private prets = 0;
  private readonly rangsParCle = new Map<string, Rangs>();
  private readonly ordres = new Map<string, Int32Array>();

  constructor(readonly fiches: readonly T[]) {
    this.textes = new Array<string | undefined>(fiches.length);
  }

  /** The search text of the record at position `i`. */
  texte(i: number): string {
    let t = this.textes[i];
    if (t === undefined) {
      t = construireTexteRecherche(this.fiches[i]);
      this.textes[i] = t;
    }
    return t;
  }

  /** Builds search texts while `encore()` allows; true once every record has its text. */
  preparer(encore: () => boolean): boolean {
    const n = this.fiches.length;
    while (this.prets < n && encore()) {
      for (const fin = Math.min(n, this.prets + 100); this.prets < fin; this.prets++) this.texte(this.prets);
    }
    return this.prets >= n;
  }

  /** Positions in the order of the column (null: the read order). Kept per column and direction. */
  ordre(module: DefinitionModule, cle: string | null, sens: SensTri): Int32Array | null {
    if (cle === null) return null;
    const id = `${module.id}\u0000${cle}\u0000${sens}`;
    let ordre = this.ordres.get(id);
    if (!ordre) {
      const idRangs = `${module.id}\u0000${cle}`;
      let rangs = this.rangsParCle.get(idRangs);
      if (!rangs) {
        rangs = rangsTri(module, this.fiches, cle);
        this.rangsParCle.set(idRangs, rangs);
      }
      ordre = ordreParRangs(rangs, sens);
      this.ordres.set(id, ordre);
    }
    return ordre;
  }

  private calculEnCours: { id: string; calcul: Generator<void, Rangs> } | null = null;
  /** True while an idle-time preparation works on this list. */
  enPreparation = false;

  /**
   * Computes the sort ranks of the module's list columns while `encore()` allows, a few thousand
   * steps at a time; true once every column has its ranks. A sort click before then computes
   * its column at once.
   */
  preparerTris(module: DefinitionModule, encore: () => boolean): boolean {
    for (const cle of module.colonnes) {
      const id = `${module.id}\u0000${cle}`;
      if (this.rangsParCle.has(id)) continue;
      if (this.calculEnCours?.id !== id) this.calculEnCours = { id, calcul: calculerRangs(module, this.fiches, cle, true) };
      const { calcul } = this.calculEnCours;
      for (;;) {
        if (!encore()) return false;
        const etape = calcul.next();
        if (etape.done) {
          this.rangsParCle.set(id, etape.value);
          this.calculEnCours = null;
          break;
        }
      }
    }
    return true;
  }

  /**
   * Positions (in read order) kept by the status filter and the normalised search, among
   * `parmi` (all the records when null); null when nothing filters.
   */
  retenir(module: DefinitionModule, filtre: string, recherche: string, parmi: Int32Array | null): Int32Array | null {
    const statut = champStatut(module);
    const cleStatut = filtre !== FILTRE_TOUS && statut !== undefined ? statut.cle : null;
    if (cleStatut === null && recherche === '') return null;
    const n = parmi ? parmi.length : this.fiches.length;
    const gardes = new Int32Array(n);
    let k = 0;
    for (let j = 0; j < n; j++) {
      const i = parmi ? parmi[j] : j;
      if (cleStatut !== null && this.fiches[i][cleStatut] !== filtre) continue;
      if (recherche !== '' && !this.texte(i).includes(recherche)) continue;
      gardes[k++] = i;
    }
    return gardes.subarray(0, k);
  }

  /** Positions of the visible records in list order: those `gardes` keeps (all when null) in `ordre` (read order when null); null for every record in read order. */
  positions(ordre: Int32Array | null, gardes: Int32Array | null): Int32Array | null {
    if (gardes === null || ordre === null) return gardes ?? ordre;
    const garde = new Uint8Array(this.fiches.length);
    for (let j = 0; j < gardes.length; j++) garde[gardes[j]] = 1;
    const r = new Int32Array(gardes.length);
    let k = 0;
    for (let j = 0; j < ordre.length; j++) if (garde[ordre[j]] === 1) r[k++] = ordre[j];
    return r;
  }

  /** The records at `positions` (every record in read order when null). */
  fichesAux(positions: Int32Array | null): T[] {
    const { fiches } = this;
    if (positions === null) return [...fiches];
    const r = new Array<T>(positions.length);
    for (let j = 0; j < positions.length; j++) r[j] = fiches[positions[j]];
    return r;
  }

  /** The records at `ordre` that `gardes` keeps. */
  assembler(ordre: Int32Array | null, gardes: Int32Array | null): T[] {
    return this.fichesAux(this.positions(ordre, gardes));
  }

  private exemples: Uint8Array | null = null;
  private readonly parts = new Map<string, Float64Array>();

  /**
   * The example flags and the numbers per record of the module's sum indicators, taken in one
   * pass over the records (each record is visited once, whatever the number of indicators).
   */
  private preparerIndicateurs(module: DefinitionModule): Uint8Array {
    const { fiches } = this;
    const manquants: { parFiche: (f: ValeursFiche) => number; parts: Float64Array }[] = [];
    module.indicateurs.forEach((indicateur, k) => {
      const { parFiche } = indicateur.formule;
      const id = `${module.id}\u0000${k}`;
      if (!parFiche || this.parts.has(id)) return;
      const parts = new Float64Array(fiches.length);
      this.parts.set(id, parts);
      manquants.push({ parFiche, parts });
    });
    const exemples = this.exemples ?? new Uint8Array(fiches.length);
    if (this.exemples && manquants.length === 0) return exemples;
    const flags = this.exemples === null;
    for (let i = 0; i < fiches.length; i++) {
      const f = fiches[i];
      if (flags && f.est_exemple === true) exemples[i] = 1;
      for (const m of manquants) m.parts[i] = m.parFiche(f);
    }
    this.exemples = exemples;
    return exemples;
  }

  /**
   * The module's indicators over the records at `positions`, as `calculerIndicateurs` gives them
   * for those records through `entreeIndicateurs`: a formula that is a sum of one number per
   * record adds up numbers kept per record, in list order; any other formula reads the records.
   */
  indicateurs(module: DefinitionModule, positions: Int32Array | null): ValeurIndicateur[] {
    const { fiches } = this;
    const n = positions ? positions.length : fiches.length;
    const position = (j: number) => (positions ? positions[j] : j);
    const exemples = this.preparerIndicateurs(module);
    let nbExemples = 0;
    for (let j = 0; j < n; j++) nbExemples += exemples[position(j)];
    // Examples count only while nothing else is listed.
    const sansExemples = nbExemples > 0 && nbExemples < n;
    let entree: readonly T[] | null = null;
    return module.indicateurs.map((indicateur, k) => {
      const { parFiche } = indicateur.formule;
      let valeur: number;
      const parts = this.parts.get(`${module.id}\u0000${k}`);
      if (parFiche && parts) {
        valeur = 0;
        for (let j = 0; j < n; j++) {
          const i = position(j);
          if (!sansExemples || exemples[i] === 0) valeur += parts[i];
        }
      } else {
        entree ??= entreeIndicateurs(this.fichesAux(positions));
        valeur = indicateur.formule(entree);
      }
      return { libelle: indicateur.libelle, valeur, estMontant: indicateur.estMontant === true };
    });
  }
}

const preparees = new WeakMap<readonly ValeursFiche[], ListePreparee<ValeursFiche>>();

/** The prepared form of a list read, shared by every screen showing that same array. */
export function listePreparee<T extends ValeursFiche>(fiches: readonly T[]): ListePreparee<T> {
  let p = preparees.get(fiches);
  if (!p) {
    p = new ListePreparee<ValeursFiche>(fiches);
    preparees.set(fiches, p);
  }
  return p as unknown as ListePreparee<T>;
}

/**
 * Builds the search texts of a list, then the sort ranks of the module's list columns, in
 * slices that fit the browser's idle time; stops when `continuer` says so (the list was
 * replaced).
 */
export function preparerEnTacheDeFond(module: DefinitionModule, fiches: readonly ValeursFiche[], continuer: () => boolean): void {
  const planifier: (f: (d?: IdleDeadline) => void) => void =
    typeof requestIdleCallback === 'function' ? (f) => requestIdleCallback(f, { timeout: 1000 }) : (f) => setTimeout(f, 0);
  const p = listePreparee(fiches);
  // One preparation at a time for a list; a stopped one starts again where it was.
  if (p.enPreparation) return;
  p.enPreparation = true;
  const tranche = (d?: IdleDeadline) => {
    if (!continuer()) {
      p.enPreparation = false;
      return;
    }
    // A slice takes the idle time the browser offers (50 ms at most when nothing else is
    // waiting), so a keystroke arriving meanwhile waits that long at most.
    const fin = performance.now() + (d ? 50 : 8);
    const encore = () => performance.now() < fin && (!d || d.timeRemaining() > 1);
    const fini = p.preparer(encore) && p.preparerTris(module, encore);
    if (fini) p.enPreparation = false;
    else planifier(tranche);
  };
  planifier(tranche);
}

export type Retenue = { module: DefinitionModule; fiches: readonly ValeursFiche[]; filtre: string; recherche: string; gardes: Int32Array | null } | null;

/**
 * The positions kept for a list state. A search that only grows (the new text holds the previous
 * one) over the same records and filter can only keep positions the previous answer kept, so
 * only those are tested; anything else starts again from all the records.
 */
export function retenirDepuis<T extends ValeursFiche>(
  module: DefinitionModule,
  p: ListePreparee<T>,
  etat: Pick<EtatListe, 'filtre' | 'recherche'>,
  precedente: Retenue,
): NonNullable<Retenue> {
  const recherche = normaliserRecherche(etat.recherche);
  const resserre =
    precedente !== null &&
    precedente.module === module &&
    precedente.fiches === p.fiches &&
    precedente.filtre === etat.filtre &&
    precedente.recherche !== '' &&
    recherche.includes(precedente.recherche);
  const gardes = p.retenir(module, etat.filtre, recherche, resserre ? precedente.gardes : null);
  return { module, fiches: p.fiches, filtre: etat.filtre, recherche, gardes };
}
