// The shell's reads and writes, over the record store and the journal. Screens call these and
// show the French message of a failure; nothing here touches the DOM.

import { MODULES } from '../modules/registre';
import { ajouterJournal, UTILISATEUR_PROPRIETAIRE } from '../stockage/journal';
import { dansTransaction, obtenirBase, ouvrirBase } from '../stockage/base';
import { CLE_STRUCTURE, TABLE_JOURNAL, TABLE_PARAMETRES } from '../stockage/schema';
import { compterFichesParTable } from '../stockage/fiches';
import { apresLesComptes } from '../stockage/formation';
import type { Fiche } from '../modules/types';
import { amorcerCache, annoncerAmorcage, fichesEnCache, type MarqueLue } from '../ecrans/module/cache';
import { completerTetesListe, lireMarqueTable } from '../stockage/teteListe';
import { lireInvitations, lireLecturesDemarrage, lireStructureStockee, listerComptes } from '../stockage/tables';
import { fusionnerStructure, type Structure } from '../documents/structure';
import type { CompteLocal } from '../services/session';

export { ouvrirBase };

export async function lireComptes(): Promise<CompteLocal[]> {
  return (await listerComptes()) as unknown as CompteLocal[];
}

export async function lireStructure(): Promise<Structure> {
  return fusionnerStructure(await lireStructureStockee());
}

export { lireInvitations };

/** The accounts, the settings (laid over the defaults) and the invitations, read together. */
export async function lireDebut(): Promise<{ comptes: CompteLocal[]; structure: Structure; invitations: unknown[] }> {
  const l = await lireLecturesDemarrage();
  return { comptes: l.comptes as unknown as CompteLocal[], structure: fusionnerStructure(l.structure), invitations: l.invitations };
}

/** Records per read of the warm-up: a count asked for meanwhile waits for about one of them. */
const TRANCHE_AMORCAGE = 500;
/** After a count, the warm-up leaves the database to the next one for this long (counts come in a row). */
const REPIT_APRES_COMPTE_MS = 150;

/**
 * Every record of a module table, in key order, a slice at a time, each slice waiting for the
 * counts running (the home screen's): those then share the database with one slice at most.
 * The table's write mark is read before the first slice and after the last: the same mark both
 * times means no write came between, and the records read are the table at that mark.
 */
async function lireTableEnRetrait(table: string): Promise<{ fiches: Fiche[]; marque: MarqueLue | null }> {
  const db = await obtenirBase();
  const fiches: Fiche[] = [];
  const marqueAvant = await lireMarqueTable(table);
  let apres: IDBValidKey | undefined;
  for (;;) {
    await apresLesComptes(REPIT_APRES_COMPTE_MS);
    const plage = apres === undefined ? undefined : IDBKeyRange.lowerBound(apres, true);
    const lot = (await db.getAll(table, plage, TRANCHE_AMORCAGE)) as Fiche[];
    for (const f of lot) fiches.push(f);
    if (lot.length < TRANCHE_AMORCAGE) {
      const marqueApres = await lireMarqueTable(table);
      return { fiches, marque: marqueApres === marqueAvant ? { marque: marqueAvant } : null };
    }
    // No pause of our own: each slice answers in a task of its own, the page stays free between them.
    apres = lot[lot.length - 1].id;
  }
}

/** The warm-up under way, if any: a second count while it runs does not start another. */
let amorcage: Promise<void> | null = null;

/**
 * After the first count, the module tables not read yet are read once, behind the home screen, so
 * that a module's first opening shows its records at once; the screen keeps its list up to
 * date from then on. A failure here only costs that head start. The tables are read a slice at
 * a time: the database answers requests one after the other, and a count asked for meanwhile
 * (the home screen's) then waits for the slice being read, not for a whole table; the next
 * slice waits for the count. A table without kept first rows gets them from this reading.
 */
function amorcerModulesAuRepos(): void {
  if (amorcage) return;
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
}

/** Record counts per module id, training records left out; the tables themselves are not read. */
export async function compterFichesParModule(): Promise<Record<string, number>> {
  const parTable = await compterFichesParTable();
  const resultat: Record<string, number> = {};
  for (const m of MODULES) resultat[m.id] = parTable[m.table] ?? 0;
  amorcerModulesAuRepos();
  return resultat;
}

/** `enregistrerStructure`: writes the settings record, then its "MAJ_PARAMETRES" journal entry. */
export async function enregistrerStructureEnBase(structure: Structure, utilisateur: string | null): Promise<void> {
  // The settings and their journal entry commit together.
  await dansTransaction([TABLE_PARAMETRES, TABLE_JOURNAL], async (tx) => {
    await tx.objectStore(TABLE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await ajouterJournal(utilisateur || UTILISATEUR_PROPRIETAIRE, 'MAJ_PARAMETRES', 'structure', structure.nomOrganisme, tx);
  });
}
