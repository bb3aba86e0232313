// The rules of the module list: search, status filter, sort, indicator input, badge colours,
// the three phone columns with their short headers, record titles and phone totals.
// Pure functions over records; the screen only renders what they return.

import { champEstMonetaire, champParCle, champStatut } from '../../modules/registre';
import type { DefinitionChamp, DefinitionModule, Fiche, ValeursFiche } from '../../modules/types';
import { enNombre, enTexte } from '../../modules/valeurs';

/** Value of the status filter that keeps every record. */
export const FILTRE_TOUS = 'TOUS';

export type SensTri = 'asc' | 'desc';

export interface EtatListe {
  recherche: string;
  filtre: string;
  triColonne: string | null;
  triSens: SensTri;
}

/**
 * Search normalisation: canonical decomposition, combining accents (U+0300–U+036F) removed,
 * lower case, trimmed. "Élève " and "eleve" give the same text.
 */
export function normaliserRecherche(texte: string): string {
  return texte.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase().trim();
}

// The searchable text of a record is rebuilt only when the record object changes: records are
// replaced (never mutated) at every reload, so a keystroke over 10 000 records costs one
// substring test per record.
const texteCache = new WeakMap<object, string>();

/**
 * Every value of the record, envelope included (id, timestamps, version, "true"/"false"
 * flags), as text joined by single spaces, normalised for search.
 */
export function texteRecherche(fiche: ValeursFiche): string {
  let texte = texteCache.get(fiche);
  if (texte === undefined) {
    texte = construireTexteRecherche(fiche);
    texteCache.set(fiche, texte);
  }
  return texte;
}

/** `texteRecherche` without the cache, for a list that keeps its texts itself. */
export function construireTexteRecherche(fiche: ValeursFiche): string {
  return normaliserRecherche(Object.values(fiche).map(enTexte).join(' '));
}

/** Base order of the list: most recently modified first (text comparison of `modifie_le`). */
export function ordonnerParModification<T extends ValeursFiche>(fiches: readonly T[]): T[] {
  return [...fiches].sort((a, b) => {
    const ma = enTexte(a.modifie_le);
    const mb = enTexte(b.modifie_le);
    return ma < mb ? 1 : ma > mb ? -1 : 0;
  });
}

const collateur = new Intl.Collator('fr');

/** `JJ/MM/AAAA` as `AAAA-MM-JJ` so that texts compare chronologically; other forms unchanged. */
export function cleDateTri(valeur: string): string {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(valeur);
  return m ? `${m[3]}-${m[2]}-${m[1]}` : valeur;
}

export type GenreTri = 'numerique' | 'date' | 'texte';

/** How a column sorts: amounts and counts by number, dates chronologically, the rest in French collation. */
export function genreTri(module: DefinitionModule, cle: string): GenreTri {
  const champ = champParCle(module, cle);
  if (!champ) return 'texte';
  if (champ.type === 'entier' || champEstMonetaire(champ)) return 'numerique';
  if (champ.type === 'date') return 'date';
  return 'texte';
}

/**
 * The records sorted by one column, stable: equal values keep their order in `fiches` (the
 * base order) in either direction. `comparateurListe` gives the same order one pair at a time.
 */
export function trierFiches<T extends ValeursFiche>(
  module: DefinitionModule,
  fiches: readonly T[],
  cle: string,
  sens: SensTri,
): T[] {
  const genre = genreTri(module, cle);
  const signe = sens === 'asc' ? 1 : -1;
  if (genre === 'numerique') {
    const cles = fiches.map((f, i) => ({ f, k: enNombre(f[cle]), i }));
    cles.sort((a, b) => (a.k === b.k ? a.i - b.i : a.k < b.k ? -signe : signe));
    return cles.map((c) => c.f);
  }
  if (genre === 'date') {
    const cles = fiches.map((f, i) => ({ f, k: cleDateTri(enTexte(f[cle])), i }));
    cles.sort((a, b) => (a.k === b.k ? a.i - b.i : a.k < b.k ? -signe : signe));
    return cles.map((c) => c.f);
  }
  // French collation is the costly comparison: each distinct text is collated once (many records
  // share a value), then records sort by the rank of their text.
  const textes = fiches.map((f) => enTexte(f[cle]));
  const distincts = [...new Set(textes)].sort(collateur.compare);
  const rangs = new Map<string, number>();
  distincts.forEach((t, i) => {
    // Texts the collation finds equal share a rank, so they keep their base order.
    const precedent = distincts[i - 1];
    rangs.set(t, i > 0 && collateur.compare(precedent, t) === 0 ? (rangs.get(precedent) as number) : i);
  });
  const cles = fiches.map((f, i) => ({ f, k: rangs.get(textes[i]) as number, i }));
  cles.sort((a, b) => (a.k === b.k ? a.i - b.i : (a.k - b.k) * signe));
  return cles.map((c) => c.f);
}

/** The records in list order: the sort column's order, else the base order. */
export function fichesTriees<T extends ValeursFiche>(module: DefinitionModule, fiches: readonly T[], etat: Pick<EtatListe, 'triColonne' | 'triSens'>): readonly T[] {
  return etat.triColonne ? trierFiches(module, fiches, etat.triColonne, etat.triSens) : fiches;
}

/**
 * The records kept by the status filter and the search, in the order given. Filtering a sorted
 * list gives the same order as sorting the filtered one (the sort is stable over the base
 * order), so a keystroke only filters.
 */
export function fichesFiltrees<T extends ValeursFiche>(module: DefinitionModule, fiches: readonly T[], etat: Pick<EtatListe, 'filtre' | 'recherche'>): T[] {
  const statut = champStatut(module);
  const filtrer = etat.filtre !== FILTRE_TOUS && statut !== undefined;
  const recherche = normaliserRecherche(etat.recherche);
  if (!filtrer && recherche === '') return [...fiches];
  return fiches.filter(
    (f) => (!filtrer || f[statut.cle] === etat.filtre) && (recherche === '' || texteRecherche(f).includes(recherche)),
  );
}

export type Filtreur = <T extends ValeursFiche>(module: DefinitionModule, fiches: readonly T[], etat: Pick<EtatListe, 'filtre' | 'recherche'>) => T[];

/**
 * `fichesFiltrees` that remembers its last answer. A search that only grows (the new text holds
 * the previous one) over the same records and filter can only keep records that the previous
 * answer kept, in the same order, so only those are tested: typing a word letter after letter
 * tests fewer and fewer records. Anything else starts again from all the records.
 */
export function creerFiltreur(): Filtreur {
  let dernier: { module: DefinitionModule; fiches: readonly ValeursFiche[]; filtre: string; recherche: string; resultat: ValeursFiche[] } | null = null;
  return <T extends ValeursFiche>(module: DefinitionModule, fiches: readonly T[], etat: Pick<EtatListe, 'filtre' | 'recherche'>): T[] => {
    const recherche = normaliserRecherche(etat.recherche);
    const resserre =
      dernier !== null &&
      dernier.module === module &&
      dernier.fiches === fiches &&
      dernier.filtre === etat.filtre &&
      dernier.recherche !== '' &&
      recherche.includes(dernier.recherche);
    const resultat = fichesFiltrees(module, resserre ? (dernier?.resultat as T[]) : fiches, etat);
    dernier = { module, fiches, filtre: etat.filtre, recherche, resultat };
    return resultat;
  };
}

/** The records the list shows, from the base order: status filter, search, then sort. */
export function listeVisible<T extends ValeursFiche>(module: DefinitionModule, fiches: readonly T[], etat: EtatListe): T[] {
  return fichesFiltrees(module, fichesTriees(module, fiches, etat), etat);
}

/** True when a fresh read holds the same records, in the same order and versions, as the list shown. */
export function memesFiches(a: readonly ValeursFiche[], b: readonly ValeursFiche[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    if (a[i].id !== b[i].id || a[i].op_uuid !== b[i].op_uuid || a[i].modifie_le !== b[i].modifie_le) return false;
  }
  return true;
}

/** A click on a header: a new column sorts ascending, the current one reverses. */
export function triApresClic(etat: EtatListe, cle: string): Pick<EtatListe, 'triColonne' | 'triSens'> {
  if (etat.triColonne === cle) return { triColonne: cle, triSens: etat.triSens === 'asc' ? 'desc' : 'asc' };
  return { triColonne: cle, triSens: 'asc' };
}

/** Indicators count examples only while nothing else is listed. */
export function entreeIndicateurs<T extends ValeursFiche>(visibles: readonly T[]): readonly T[] {
  if (!visibles.some((f) => f.est_exemple === true)) return visibles;
  const ordinaires = visibles.filter((f) => f.est_exemple !== true);
  return ordinaires.length > 0 ? ordinaires : visibles;
}

/** "<n> élément" / "<n> éléments", " (exemples)", " · Lecture seule". */
export function texteCompte(visibles: readonly ValeursFiche[], peutEcrire: boolean): string {
  const n = visibles.length;
  let texte = `${n} ${n > 1 ? 'éléments' : 'élément'}`;
  if (n > 0 && visibles.every((f) => f.est_exemple === true)) texte += ' (exemples)';
  if (!peutEcrire) texte += ' · Lecture seule';
  return texte;
}

export type CouleurBadge = 'vert' | 'orange' | 'rouge' | 'gris' | 'bleu';

/** Colour of a status badge, from words in the status text. */
export function couleurBadge(statut: string): CouleurBadge {
  const s = statut.toLowerCase();
  const contient = (mots: readonly string[]) => mots.some((m) => s.includes(m));
  if (contient(['pay', 'valid', 'term', 'actif', 'service', 'confirm'])) return 'vert';
  if (contient(['attent', 'cours', 'bas', 'planif', 'garage', 'suivi'])) return 'orange';
  if (contient(['annul', 'rejet', 'retard', 'suspend'])) return 'rouge';
  if (contient(['archiv'])) return 'gris';
  return 'bleu';
}

/** The label without parenthesised parts, shortened for a phone column header. */
export function enteteCourt(libelle: string): string {
  const texte = libelle.replace(/\s*\([^)]*\)/g, '').trim();
  if (/^n°/i.test(texte) || /^num[eé]ro(?![\p{L}\p{N}])/iu.test(texte)) return 'Réf.';
  if (texte.startsWith('Date')) return 'Date';
  if (texte.startsWith('Statut')) return 'Statut';
  if (texte.startsWith('Montant')) return 'Montant';
  if (texte.length <= 13) return texte;
  const premierMot = texte.split(/\s+/)[0];
  if (premierMot.length >= 4 && premierMot.length <= 13) return premierMot;
  return texte.slice(0, 12);
}

export type AlignementColonne = 'left' | 'center' | 'right';

export interface ColonneTelephone {
  cle: string;
  entete: string;
  alignement: AlignementColonne;
  monetaire: boolean;
  champ: DefinitionChamp | undefined;
}

/**
 * The three phone columns: the reference column, then ordinary columns, the first amount
 * column after the first (it takes the last ordinary place when none is free), and the status
 * column last.
 */
export function colonnesTelephone(module: DefinitionModule): ColonneTelephone[] {
  const colonnes = module.colonnes;
  const champ = (cle: string) => champParCle(module, cle);
  const s = colonnes.find((c) => champ(c)?.type === 'statut');
  const m = colonnes.slice(1).find((c) => {
    const d = champ(c);
    return d !== undefined && champEstMonetaire(d);
  });
  const places = s ? 2 : 3;
  const prises: string[] = colonnes.length > 0 ? [colonnes[0]] : [];
  for (const c of colonnes.slice(1)) {
    if (prises.length >= places) break;
    if (c === s || c === m) continue;
    prises.push(c);
  }
  if (m && !prises.includes(m)) {
    if (prises.length < places || prises.length < 2) prises.push(m);
    else prises[prises.length - 1] = m;
  }
  if (s) prises.push(s);
  return prises.map((cle) => {
    const d = champ(cle);
    const monetaire = d !== undefined && champEstMonetaire(d);
    const alignement: AlignementColonne =
      monetaire || d?.type === 'entier' ? 'right' : d?.type === 'statut' || d?.type === 'date' ? 'center' : 'left';
    return { cle, entete: enteteCourt(d?.libelle ?? cle), alignement, monetaire, champ: d };
  });
}

const CLES_TITRE = [
  'numero_evenement',
  'numero_contrat',
  'immatriculation',
  'nom_complet',
  'designation',
  'libelle',
  'numero_dossier',
  'code_client',
  'code_produit',
  'reference_article',
  'numero',
] as const;

/**
 * The text naming a record in the phone action sheet and its delete confirmation. The `id`
 * comes last, after the numbering keys of any name: a stored record always has an id, and
 * putting it first would name every price-list, equipment or till record by its UUID.
 */
export function titreFiche(fiche: ValeursFiche): string {
  for (const cle of CLES_TITRE) {
    const v = enTexte(fiche[cle]).trim();
    if (v !== '') return v;
  }
  for (const [cle, valeur] of Object.entries(fiche)) {
    if (!/^(numero|reference|code)/.test(cle)) continue;
    const v = enTexte(valeur).trim();
    if (v !== '') return v;
  }
  return enTexte(fiche.id);
}

/**
 * The phone totals line: "Total (<n>)" under the first column and the sum of each amount
 * column (rounded to two decimals); null when no column is an amount or nothing is listed.
 */
export function totauxTelephone(colonnes: readonly ColonneTelephone[], visibles: readonly ValeursFiche[]): (number | string | null)[] | null {
  if (visibles.length === 0 || !colonnes.some((c) => c.monetaire)) return null;
  return colonnes.map((c, i) => {
    if (c.monetaire) {
      const somme = visibles.reduce((s, f) => s + enNombre(f[c.cle]), 0);
      return Math.round(somme * 100) / 100;
    }
    return i === 0 ? `Total (${visibles.length})` : null;
  });
}

/** The records of the module shown on this device in this mode, newest first. */
export function fichesAffichees(fiches: readonly Fiche[], formation: boolean): Fiche[] {
  return ordonnerParModification(fiches.filter((f) => (f.est_formation === true) === formation));
}

/**
 * The list order as one comparison: the sort column in its direction (as `trierFiches` sorts
 * it), then the latest change first, then key order. Over records read in key order it gives
 * the order of `fichesTriees(module, fichesAffichees(…), tri)`.
 */
export function comparateurListe(module: DefinitionModule, cle: string, sens: SensTri): (a: Fiche, b: Fiche) => number {
  const genre = genreTri(module, cle);
  const signe = sens === 'asc' ? 1 : -1;
  const parColonne = (a: Fiche, b: Fiche): number => {
    if (genre === 'numerique') {
      const ka = enNombre(a[cle]);
      const kb = enNombre(b[cle]);
      return ka === kb ? 0 : ka < kb ? -signe : signe;
    }
    if (genre === 'date') {
      const ka = cleDateTri(enTexte(a[cle]));
      const kb = cleDateTri(enTexte(b[cle]));
      return ka === kb ? 0 : ka < kb ? -signe : signe;
    }
    return collateur.compare(enTexte(a[cle]), enTexte(b[cle])) * signe;
  };
  return (a, b) => {
    const colonne = parColonne(a, b);
    if (colonne !== 0) return colonne;
    const ma = enTexte(a.modifie_le);
    const mb = enTexte(b.modifie_le);
    if (ma !== mb) return ma < mb ? 1 : -1;
    return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
  };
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
