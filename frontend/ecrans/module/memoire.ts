// List state memory: for each module, the search, filter, sort and scroll position, kept in
// memory for the life of the page (never stored), so that reopening a module finds its list
// as it was left.

import type { DefinitionModule } from '../../modules/types';
import { FILTRE_TOUS, type EtatListe } from '../../liste';

export interface MemoireListe extends EtatListe {
  defilement: number;
}

const memoires = new Map<string, MemoireListe>();

/** The remembered state, or the module's initial one (empty search, `TOUS`, default sort). */
export function lireMemoireListe(module: DefinitionModule): MemoireListe {
  const m = memoires.get(module.id);
  if (m) return { ...m };
  return {
    recherche: '',
    filtre: FILTRE_TOUS,
    triColonne: module.triDefaut.colonne,
    triSens: module.triDefaut.sens,
    defilement: 0,
  };
}

export function ecrireMemoireListe(moduleId: string, etat: MemoireListe): void {
  memoires.set(moduleId, { ...etat });
}

/** Forgets every module's list state (tests). */
export function oublierMemoiresListe(): void {
  memoires.clear();
}
