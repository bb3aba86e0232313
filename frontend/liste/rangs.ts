// A whole list sorted by one column, as ranks: each distinct key of the column is compared once
// (by the column's order, ordre.ts), each record gets the rank of its key, and a counting sort
// by rank gives the list order with ties in the order the records were given (the base order,
// for a list read). The work can run at once or in slices that pause every few thousand steps.

import type { DefinitionModule, ValeursFiche } from '../modules/types';
import { ordreColonne, type SensTri } from './ordre';

/** Sort ranks of the records for one column: keys that compare equal share a rank, ranks start at 0. */
export interface Rangs {
  rangs: Int32Array;
  nombre: number;
}

/** Comparisons (or records) handled between two pauses of a computation run in slices. */
const PAS = 2048;

/**
 * Stable merge sort of `tableau` by `comparer` that pauses (yields) every few thousand
 * comparisons, so that idle-time slices can run it.
 */
function* trierParTranches(tableau: number[], comparer: (a: number, b: number) => number): Generator<void, number[]> {
  let source = tableau;
  let cible = new Array<number>(tableau.length);
  let compte = 0;
  for (let largeur = 1; largeur < source.length; largeur *= 2) {
    for (let debut = 0; debut < source.length; debut += 2 * largeur) {
      const milieu = Math.min(debut + largeur, source.length);
      const fin = Math.min(debut + 2 * largeur, source.length);
      let a = debut;
      let b = milieu;
      let k = debut;
      while (a < milieu && b < fin) {
        cible[k++] = comparer(source[b], source[a]) < 0 ? source[b++] : source[a++];
        if (++compte === PAS) {
          compte = 0;
          yield;
        }
      }
      while (a < milieu) cible[k++] = source[a++];
      while (b < fin) cible[k++] = source[b++];
    }
    [source, cible] = [cible, source];
  }
  return source;
}

/**
 * Ranks of the records by `cle` (a record's key) and `comparer` (two keys). `enOrdreMoteur` sorts
 * the distinct keys by the engine's own order (numbers by value, texts by code unit), which is
 * quick and close to `comparer`'s: the sort by `comparer` that follows then goes over runs already
 * in order at little cost. With `parTranches` the work pauses (yields) every few thousand steps
 * instead; both give the same ranks.
 */
function* rangsParCles<K extends number | string>(
  fiches: readonly ValeursFiche[],
  cle: (f: ValeursFiche) => K,
  comparer: (a: K, b: K) => number,
  enOrdreMoteur: (cles: readonly K[]) => K[],
  parTranches: boolean,
): Generator<void, Rangs> {
  const n = fiches.length;
  // Each distinct key is compared once (many records share a value); records carry its number.
  const numeros = new Map<K, number>();
  const distinctes: K[] = [];
  const numeroDe = new Int32Array(n);
  for (let i = 0; i < n; i++) {
    const k = cle(fiches[i]);
    let no = numeros.get(k);
    if (no === undefined) {
      no = distinctes.length;
      numeros.set(k, no);
      distinctes.push(k);
    }
    numeroDe[i] = no;
    if (parTranches && i % PAS === PAS - 1) yield;
  }
  if (parTranches) yield;
  const parNumero = (a: number, b: number) => comparer(distinctes[a], distinctes[b]);
  const parCle = parTranches
    ? yield* trierParTranches(Array.from(distinctes.keys()), parNumero)
    : enOrdreMoteur(distinctes)
        .map((k) => numeros.get(k) as number)
        .sort(parNumero);
  const rangDe = new Int32Array(distinctes.length);
  let r = -1;
  for (let j = 0; j < parCle.length; j++) {
    // Keys that compare equal share a rank, so their records keep their given order.
    if (j === 0 || parNumero(parCle[j - 1], parCle[j]) !== 0) r++;
    rangDe[parCle[j]] = r;
    if (parTranches && j % PAS === PAS - 1) yield;
  }
  if (parTranches) yield;
  const rangs = new Int32Array(n);
  for (let i = 0; i < n; i++) rangs[i] = rangDe[numeroDe[i]];
  return { rangs, nombre: r + 1 };
}

/** Ranks of column `cle` by its order (ordre.ts); see `rangsParCles`. */
export function calculerRangs(module: DefinitionModule, fiches: readonly ValeursFiche[], cle: string, parTranches: boolean): Generator<void, Rangs> {
  const ordre = ordreColonne(module, cle);
  if (ordre.genre === 'numerique') return rangsParCles(fiches, ordre.cle, ordre.comparer, (cles) => Array.from(Float64Array.from(cles).sort()), parTranches);
  return rangsParCles(fiches, ordre.cle, ordre.comparer, (cles) => [...cles].sort(), parTranches);
}

/** Ranks of a column at once. */
export function rangsTri(module: DefinitionModule, fiches: readonly ValeursFiche[], cle: string): Rangs {
  const calcul = calculerRangs(module, fiches, cle, false);
  for (;;) {
    const etape = calcul.next();
    if (etape.done) return etape.value;
  }
}

/**
 * Positions in list order, by rank, stable: equal ranks keep the given order in either direction
 * (a counting sort).
 */
export function ordreParRangs({ rangs, nombre }: Rangs, sens: SensTri): Int32Array {
  const debuts = new Int32Array(nombre + 1);
  for (let i = 0; i < rangs.length; i++) debuts[rangs[i]]++;
  let cumul = 0;
  for (let k = 0; k < nombre; k++) {
    const r = sens === 'asc' ? k : nombre - 1 - k;
    const c = debuts[r];
    debuts[r] = cumul;
    cumul += c;
  }
  const ordre = new Int32Array(rangs.length);
  for (let i = 0; i < rangs.length; i++) ordre[debuts[rangs[i]]++] = i;
  return ordre;
}

/**
 * The records sorted by one column, stable: records whose keys compare equal keep their order in
 * `fiches` (the base order) in either direction.
 */
export function trierFiches<T extends ValeursFiche>(module: DefinitionModule, fiches: readonly T[], cle: string, sens: SensTri): T[] {
  const ordre = ordreParRangs(rangsTri(module, fiches, cle), sens);
  return Array.from(ordre, (i) => fiches[i]);
}

/** The records in list order: the sort column's order, else the order given. */
export function fichesTriees<T extends ValeursFiche>(
  module: DefinitionModule,
  fiches: readonly T[],
  etat: { triColonne: string | null; triSens: SensTri },
): readonly T[] {
  return etat.triColonne ? trierFiches(module, fiches, etat.triColonne, etat.triSens) : fiches;
}
