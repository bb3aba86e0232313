// The last records read for each module table and mode, kept for the life of the page. Reopening
// a module shows them at once while the table is read again: a 10 000-record table takes longer
// to read than the list takes to draw. Nothing is written from here.

import type { Fiche } from '../modules/types';

const derniers = new Map<string, Fiche[]>();

const cle = (table: string, formation: boolean) => `${table}:${formation ? 'formation' : 'operationnel'}`;

export function fichesEnCache(table: string, formation: boolean): Fiche[] | null {
  return derniers.get(cle(table, formation)) ?? null;
}

export function mettreEnCache(table: string, formation: boolean, fiches: Fiche[]): void {
  derniers.set(cle(table, formation), fiches);
}

export function viderCache(): void {
  derniers.clear();
}
