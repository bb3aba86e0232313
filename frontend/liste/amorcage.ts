// The warm-up: once the home screen has its counts, the module tables not read yet are read once,
// behind it, so that a module's first opening shows its records at once (cache.ts); the screen
// keeps its list up to date from then on. A failure here only costs that head start.

import { MODULES } from '../modules/registre';
import type { Fiche } from '../modules/types';
import { apresLesComptes } from '../stockage/formation';
import { listerFichesParTranches } from '../stockage/lectureParTranches';
import { amorcerCache, annoncerAmorcage, fichesEnCache, type MarqueLue } from './cache';
import { lireMarqueTable } from './lecture';
import { completerTetesListe } from './tetes';

/** Records per read of the warm-up: a count asked for meanwhile waits for about one of them. */
const TRANCHE_AMORCAGE = 500;
/** After a count, the warm-up leaves the database to the next one for this long (counts come in a row). */
const REPIT_APRES_COMPTE_MS = 150;

/**
 * Every record of a module table, in key order, a slice at a time, each slice waiting for the
 * counts running (the home screen's): those then share the database with one slice at most.
 * No pause of its own: each slice answers in a task of its own, the page stays free between them.
 * The table's write mark is read before the first slice and after the last: the same mark both
 * times means no write came between, and the records read are the table at that mark.
 */
async function lireTableEnRetrait(table: string): Promise<{ fiches: Fiche[]; marque: MarqueLue | null }> {
  const marqueAvant = await lireMarqueTable(table);
  const fiches = await listerFichesParTranches(table, TRANCHE_AMORCAGE, () => apresLesComptes(REPIT_APRES_COMPTE_MS));
  const marqueApres = await lireMarqueTable(table);
  return { fiches, marque: marqueApres === marqueAvant ? { marque: marqueAvant } : null };
}

/** The warm-up under way, if any: a second call while it runs does not start another. */
let amorcage: Promise<void> | null = null;

/**
 * Reads the module tables not kept yet, one after the other. The database answers requests one
 * after the other, so a count asked for meanwhile (the home screen's) waits for the slice being
 * read, not for a whole table; the next slice waits for the count. A table without kept first
 * rows gets them from this reading. Resolves when done (it never rejects).
 */
export function amorcerListes(): Promise<void> {
  if (amorcage) return amorcage;
  // Started at once, not in idle time: the reading itself leaves the page free, and a user who
  // opens a module right after the home screen should find it done.
  amorcage = new Promise<void>((ok) => setTimeout(ok, 0))
    .then(async () => {
      for (const m of MODULES) {
        if (fichesEnCache(m.table, false) !== null) continue;
        const lecture = lireTableEnRetrait(m.table);
        annoncerAmorcage(m.table, lecture);
        const { fiches: toutes, marque } = await lecture;
        // The screen may have read the table meanwhile: its reading is the fresher one.
        if (fichesEnCache(m.table, false) === null) amorcerCache(m.table, toutes, marque);
        // A table read whole at one mark gives each mode without kept first rows its own.
        if (marque) await completerTetesListe(m.table, toutes, marque.marque);
      }
    })
    .catch(() => undefined)
    .finally(() => {
      amorcage = null;
    });
  return amorcage;
}
