// The last records read for each module table and mode, kept for the life of the page. Reopening
// a module shows them at once while the table is read again: a 10 000-record table takes longer
// to read than the list takes to draw. Nothing is written from here.

import type { Fiche } from '../modules/types';
import { fichesAffichees, memesFiches } from './liste';

const derniers = new Map<string, Fiche[]>();

const cle = (table: string, formation: boolean) => `${table}:${formation ? 'formation' : 'operationnel'}`;

export function fichesEnCache(table: string, formation: boolean): Fiche[] | null {
  return derniers.get(cle(table, formation)) ?? null;
}

export function mettreEnCache(table: string, formation: boolean, fiches: Fiche[]): void {
  derniers.set(cle(table, formation), fiches);
}

/**
 * The home screen reads every module table to count its records; handing those records over
 * here spares the first opening of a module a second full read. A list already kept for the
 * same records is left as it is (its sorting and search texts stay valid).
 */
export function amorcerCache(table: string, toutes: readonly Fiche[]): void {
  for (const formation of [false, true]) {
    const lues = fichesAffichees(toutes, formation);
    const precedentes = fichesEnCache(table, formation);
    if (!precedentes || !memesFiches(precedentes, lues)) mettreEnCache(table, formation, lues);
  }
}

export function viderCache(): void {
  derniers.clear();
}
