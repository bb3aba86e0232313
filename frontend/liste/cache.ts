// The last records read for each module table and mode, kept for the life of the page. Reopening
// a module shows them at once while the table is read again: a 10 000-record table takes longer
// to read than the list takes to draw. Records read with the table's write mark keep it: while
// the mark is the table's, they are the table as it is and need no second reading. Nothing is
// written from here.

import type { Fiche } from '../modules/types';
import { fichesAffichees } from './ordre';
import { memesFiches } from './regles';

/** The write mark of the read that gave the records (wrapped: a table never written has none). */
export type MarqueLue = { marque: string | undefined };

const derniers = new Map<string, Fiche[]>();
const marques = new Map<string, MarqueLue>();

const cle = (table: string, formation: boolean) => `${table}:${formation ? 'formation' : 'operationnel'}`;

export function fichesEnCache(table: string, formation: boolean): Fiche[] | null {
  return derniers.get(cle(table, formation)) ?? null;
}

/** The mark of the read that gave the records kept, if it was read with them. */
export function marqueEnCache(table: string, formation: boolean): MarqueLue | null {
  return marques.get(cle(table, formation)) ?? null;
}

export function mettreEnCache(table: string, formation: boolean, fiches: Fiche[], marque: MarqueLue | null = null): void {
  derniers.set(cle(table, formation), fiches);
  if (marque) marques.set(cle(table, formation), marque);
  else marques.delete(cle(table, formation));
}

/**
 * The warm-up (amorcage.ts) reads every module table behind the home screen; handing those
 * records over here, with the table's mark when the reading had one, spares the first opening of
 * a module a second full read. A list already kept for the same records is left as it is (its
 * sorting and search texts stay valid).
 */
export function amorcerCache(table: string, toutes: readonly Fiche[], marque: MarqueLue | null = null): void {
  for (const formation of [false, true]) {
    const lues = fichesAffichees(toutes, formation);
    const precedentes = fichesEnCache(table, formation);
    if (!precedentes || !memesFiches(precedentes, lues)) mettreEnCache(table, formation, lues, marque);
    else if (marque) mettreEnCache(table, formation, precedentes, marque);
  }
}

/** The home screen's warm-up reading a table now, by table. */
const amorcages = new Map<string, Promise<unknown>>();

/**
 * Notes that the home screen's warm-up reads `table` until `lecture` settles: a module opened
 * meanwhile waits for it, shows what it read, and reads the table itself only if that did not
 * come with the table's current mark (two readings at once would each take twice as long).
 */
export function annoncerAmorcage(table: string, lecture: Promise<unknown>): void {
  amorcages.set(table, lecture);
  const fin = () => {
    if (amorcages.get(table) === lecture) amorcages.delete(table);
  };
  lecture.then(fin, fin);
}

/** The warm-up reading `table` now, if any; it never rejects. */
export function amorcageEnCours(table: string): Promise<void> | null {
  const lecture = amorcages.get(table);
  return lecture ? lecture.then(() => undefined, () => undefined) : null;
}

export function viderCache(): void {
  derniers.clear();
  marques.clear();
  amorcages.clear();
}
