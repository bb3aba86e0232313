// The order of a module list, written once. A column orders records by a key of its kind
// (`ordreColonne`): amounts and counts by number, dates chronologically, the rest in French
// collation; records whose keys compare equal follow the base order (`comparerBase`): the latest
// change first, then key order. Every use is built from these two: the rank sort of a whole list
// (rangs.ts), the pairwise comparison that places one record among kept first rows
// (`comparateurListe`), and the base order of a list read (`fichesAffichees`).

import { champEstMonetaire, champParCle } from '../modules/registre';
import type { DefinitionModule, Fiche, ValeursFiche } from '../modules/types';
import { enNombre, enTexte } from '../modules/valeurs';

export type SensTri = 'asc' | 'desc';

export type GenreTri = 'numerique' | 'date' | 'texte';

/** How a column sorts: amounts and counts by number, dates chronologically, the rest in French collation. */
export function genreTri(module: DefinitionModule, cle: string): GenreTri {
  const champ = champParCle(module, cle);
  if (!champ) return 'texte';
  if (champ.type === 'entier' || champEstMonetaire(champ)) return 'numerique';
  if (champ.type === 'date') return 'date';
  return 'texte';
}

/** `JJ/MM/AAAA` as `AAAA-MM-JJ` so that texts compare chronologically; other forms unchanged. */
export function cleDateTri(valeur: string): string {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(valeur);
  return m ? `${m[3]}-${m[2]}-${m[1]}` : valeur;
}

const collateur = new Intl.Collator('fr');

const parValeur = <K extends number | string>(a: K, b: K): number => (a < b ? -1 : a > b ? 1 : 0);

/**
 * A column's order: each record's key, and the ascending comparison of two keys (0 for keys that
 * sort alike: equal numbers, dates written alike, texts the collation finds equal).
 */
export type OrdreColonne =
  | { genre: 'numerique'; cle: (f: ValeursFiche) => number; comparer: (a: number, b: number) => number }
  | { genre: 'date' | 'texte'; cle: (f: ValeursFiche) => string; comparer: (a: string, b: string) => number };

/** The order of column `cle` of `module` (a key that is not a field sorts as text). */
export function ordreColonne(module: DefinitionModule, cle: string): OrdreColonne {
  const genre = genreTri(module, cle);
  if (genre === 'numerique') return { genre, cle: (f) => enNombre(f[cle]), comparer: parValeur };
  // Dates in code unit order, as `<` compares texts.
  if (genre === 'date') return { genre, cle: (f) => cleDateTri(enTexte(f[cle])), comparer: parValeur };
  return { genre, cle: (f) => enTexte(f[cle]), comparer: collateur.compare };
}

/** Two records by column only, ascending. */
export function comparerParColonne(ordre: OrdreColonne): (a: ValeursFiche, b: ValeursFiche) => number {
  // One branch per kind, each with its own key type.
  if (ordre.genre === 'numerique') return (a, b) => ordre.comparer(ordre.cle(a), ordre.cle(b));
  return (a, b) => ordre.comparer(ordre.cle(a), ordre.cle(b));
}

/** The base order: most recently modified first (text comparison of `modifie_le`), then key order. */
export function comparerBase(a: ValeursFiche, b: ValeursFiche): number {
  const ma = enTexte(a.modifie_le);
  const mb = enTexte(b.modifie_le);
  if (ma !== mb) return ma < mb ? 1 : -1;
  const ia = enTexte(a.id);
  const ib = enTexte(b.id);
  return ia < ib ? -1 : ia > ib ? 1 : 0;
}

/** The records in base order (a stable sort: records alike in both keep their order). */
export function ordonnerParModification<T extends ValeursFiche>(fiches: readonly T[]): T[] {
  return [...fiches].sort(comparerBase);
}

/** The records of the module shown on this device in this mode, in base order. */
export function fichesAffichees(fiches: readonly Fiche[], formation: boolean): Fiche[] {
  return ordonnerParModification(fiches.filter((f) => (f.est_formation === true) === formation));
}

/**
 * The list order as one comparison: the sort column in its direction, then the base order. A
 * list read in base order and sorted by ranks (rangs.ts) is in this order.
 */
export function comparateurListe(module: DefinitionModule, cle: string, sens: SensTri): (a: Fiche, b: Fiche) => number {
  const parColonne = comparerParColonne(ordreColonne(module, cle));
  const signe = sens === 'asc' ? 1 : -1;
  return (a, b) => parColonne(a, b) * signe || comparerBase(a, b);
}

/** Where `fiche` goes among `rangees`, in list order: the index of the first row that sorts after it. */
export function rangDansListe(rangees: readonly Fiche[], fiche: Fiche, comparer: (a: Fiche, b: Fiche) => number): number {
  let bas = 0;
  let haut = rangees.length;
  while (bas < haut) {
    const milieu = (bas + haut) >> 1;
    if (comparer(rangees[milieu], fiche) <= 0) bas = milieu + 1;
    else haut = milieu;
  }
  return bas;
}

/**
 * The first `n` rows of a mode's list sorted by `cle`, in order, and whether they are the whole
 * list: one pass over the records, each compared with the last row kept so far. Each id once.
 */
export function premieresFiches(
  module: DefinitionModule,
  fiches: Iterable<Fiche>,
  formation: boolean,
  tri: { triColonne: string; triSens: SensTri },
  n: number,
): { fiches: Fiche[]; entiere: boolean } {
  const comparer = comparateurListe(module, tri.triColonne, tri.triSens);
  const gardees: Fiche[] = [];
  let autres = 0;
  for (const fiche of fiches) {
    if ((fiche.est_formation === true) !== formation) continue;
    if (gardees.length === n && n > 0 && comparer(fiche, gardees[n - 1]) >= 0) {
      autres++;
      continue;
    }
    gardees.splice(rangDansListe(gardees, fiche, comparer), 0, fiche);
    if (gardees.length > n) {
      gardees.pop();
      autres++;
    }
  }
  return { fiches: gardees, entiere: autres === 0 };
}
