// The rules of a module list over all its records at once: search, status filter, sort (rangs.ts)
// and what the indicators count. Pure functions over records; they are the reference the prepared
// list (preparee.ts) answers as, and the module screen's tests check it against them.

import { champStatut } from '../modules/registre';
import type { DefinitionModule, ValeursFiche } from '../modules/types';
import { enTexte } from '../modules/valeurs';
import type { SensTri } from './ordre';
import { fichesTriees } from './rangs';

/** Value of the status filter that keeps every record. */
export const FILTRE_TOUS = 'TOUS';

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

/** Indicators count examples only while nothing else is listed. */
export function entreeIndicateurs<T extends ValeursFiche>(visibles: readonly T[]): readonly T[] {
  if (!visibles.some((f) => f.est_exemple === true)) return visibles;
  const ordinaires = visibles.filter((f) => f.est_exemple !== true);
  return ordinaires.length > 0 ? ordinaires : visibles;
}

