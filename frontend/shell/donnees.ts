// The shell's reads and writes, over the record store and the journal. Screens call these and
// show the French message of a failure; nothing here touches the DOM.

import { MODULES } from '../modules/registre';
import { ajouterJournal, UTILISATEUR_PROPRIETAIRE } from '../security/journal';
import { dansTransaction, ouvrirBase } from '../store/base';
import { CLE_STRUCTURE, TABLE_JOURNAL, TABLE_PARAMETRES } from '../store/schema';
import { compterFichesParTable, listerFiches } from '../store/fiches';
import { amorcerCache, fichesEnCache } from '../module_screen/cache';
import { lireInvitations, lireStructureStockee, listerComptes } from '../store/tables';
import { fusionnerStructure, type Structure } from './structure';
import type { CompteLocal } from './contexte';

export { ouvrirBase };

export async function lireComptes(): Promise<CompteLocal[]> {
  return (await listerComptes()) as unknown as CompteLocal[];
}

export async function lireStructure(): Promise<Structure> {
  return fusionnerStructure(await lireStructureStockee());
}

export { lireInvitations };

/**
 * After the first count, the module tables not read yet are read once, behind the home screen, so
 * that a module's first opening shows its records at once; the screen keeps its list up to
 * date from then on. A failure here only costs that head start.
 */
function amorcerModulesAuRepos(): void {
  // Started at once, not in idle time: the reading itself leaves the page free, and a user who
  // opens a module right after the home screen should find it done.
  setTimeout(() => {
    void (async () => {
      for (const m of MODULES) {
        if (fichesEnCache(m.table, false) !== null) continue;
        const toutes = await listerFiches(m.table);
        // The screen may have read the table meanwhile: its reading is the fresher one.
        if (fichesEnCache(m.table, false) === null) amorcerCache(m.table, toutes);
      }
    })().catch(() => undefined);
  }, 0);
}

/** Record counts per module id, training records left out; the tables themselves are not read. */
export async function compterFichesParModule(): Promise<Record<string, number>> {
  const parTable = await compterFichesParTable();
  const resultat: Record<string, number> = {};
  for (const m of MODULES) resultat[m.id] = parTable[m.table] ?? 0;
  amorcerModulesAuRepos();
  return resultat;
}

export const MESSAGE_STRUCTURE_ENREGISTREE = 'Identité et préférences documentaires enregistrées.';

/** `enregistrerStructure`: writes the settings record, then its "MAJ_PARAMETRES" journal entry. */
export async function enregistrerStructureEnBase(structure: Structure, utilisateur: string | null): Promise<void> {
  // The settings and their journal entry commit together.
  await dansTransaction([TABLE_PARAMETRES, TABLE_JOURNAL], async (tx) => {
    await tx.objectStore(TABLE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await ajouterJournal(utilisateur || UTILISATEUR_PROPRIETAIRE, 'MAJ_PARAMETRES', 'structure', structure.nomOrganisme, tx);
  });
}

/** A storage failure as a French sentence for the screen's message line. */
export function messageErreur(prefixe: string, erreur: unknown): string {
  const detail = erreur instanceof Error ? erreur.message : String(erreur ?? '');
  return detail ? `${prefixe} : ${detail}` : prefixe;
}
