// Example records: loading them to demonstrate the modules, and clearing them. Neither is
// atomic as a whole: each record is written (each module's batch deleted) on its own, and the
// single journal entry comes last.

import { appliquerCalculs, MODULES } from '../modules/registre';
import type { DefinitionModule, Fiche } from '../modules/types';
import { ajouterJournal } from '../security/journal';
import { dansTransaction, obtenirBase } from './base';

export const CIBLE_TOUS_MODULES = 'tous_modules';

export function idExemple(module: DefinitionModule, n: number): string {
  return `ex-${module.id}-${n}`;
}

/** The stored form of the n-th example (from 1) of a module, computed fields filled. */
export function ficheExemple(module: DefinitionModule, n: number, maintenant: string): Fiche {
  return {
    ...appliquerCalculs(module, module.exemples[n - 1]),
    id: idExemple(module, n),
    op_uuid: `op-${idExemple(module, n)}`,
    version_enregistrement: 1,
    cree_le: maintenant,
    modifie_le: maintenant,
    est_exemple: true,
    est_formation: false,
  };
}

/**
 * Loads every module's examples that are not there yet (an example already present, edited
 * or not, is left alone), then writes one "GENERATION_EXEMPLES" entry. Returns the number
 * created: 15 into an empty database, 0 the second time. Tombstones are not touched.
 */
export async function chargerExemples(utilisateur: string): Promise<number> {
  const maintenant = new Date().toISOString();
  let crees = 0;
  for (const module of MODULES) {
    for (let n = 1; n <= module.exemples.length; n++) {
      const fiche = ficheExemple(module, n, maintenant);
      const cree = await dansTransaction([module.table], async (tx) => {
        const store = tx.objectStore(module.table);
        if ((await store.getKey(fiche.id)) !== undefined) return false;
        await store.add(fiche);
        return true;
      });
      if (cree) crees++;
    }
  }
  await ajouterJournal(utilisateur, 'GENERATION_EXEMPLES', CIBLE_TOUS_MODULES, `nb=${crees}`);
  return crees;
}

/**
 * Deletes, module by module, the records still marked as examples (exactly `true`); former
 * examples that were edited and saved are ordinary records and stay. No tombstones: copies
 * of the examples elsewhere are not affected. One "EFFACEMENT_EXEMPLES" entry with the total.
 */
export async function effacerExemples(utilisateur: string): Promise<number> {
  let total = 0;
  const db = await obtenirBase();
  for (const module of MODULES) {
    const fiches = (await db.getAll(module.table)) as Fiche[];
    const ids = fiches.filter((f) => f.est_exemple === true).map((f) => f.id);
    if (ids.length === 0) continue;
    await dansTransaction([module.table], async (tx) => {
      const store = tx.objectStore(module.table);
      for (const id of ids) await store.delete(id);
    });
    total += ids.length;
  }
  await ajouterJournal(utilisateur, 'EFFACEMENT_EXEMPLES', CIBLE_TOUS_MODULES, `nb=${total}`);
  return total;
}
