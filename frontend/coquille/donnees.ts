// The shell's reads and writes, over the record store and the journal. Screens call these and
// show the French message of a failure; nothing here touches the DOM.

import { MODULES } from '../modules/registre';
import { ajouterJournal, UTILISATEUR_PROPRIETAIRE } from '../stockage/journal';
import { dansTransaction, ouvrirBase } from '../stockage/base';
import { CLE_STRUCTURE, TABLE_JOURNAL, TABLE_PARAMETRES } from '../stockage/schema';
import { compterFichesParTable } from '../stockage/fiches';
import { amorcerListes } from '../liste';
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

/** Record counts per module id, training records left out; the tables themselves are not read. */
export async function compterFichesParModule(): Promise<Record<string, number>> {
  const parTable = await compterFichesParTable();
  const resultat: Record<string, number> = {};
  for (const m of MODULES) resultat[m.id] = parTable[m.table] ?? 0;
  // The module tables are then read behind the home screen (the list module's warm-up).
  void amorcerListes();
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
