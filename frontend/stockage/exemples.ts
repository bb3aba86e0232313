// Example records: loading them to demonstrate the modules, and clearing them. Loading is not
// atomic as a whole: each record is written on its own and the single journal entry comes
// last. Clearing is one transaction: what it reads is what it deletes.

import { appliquerCalculs, MODULES } from '../modules/registre';
import type { DefinitionModule, Fiche } from '../modules/types';
import { ajouterJournal } from './journal';
import { dansTransaction } from './base';
import { tamponnerEnveloppe } from './enveloppe';
import { TABLE_JOURNAL } from './schema';
import { signalerEcriture } from './suiviEcritures';

export const CIBLE_TOUS_MODULES = 'tous_modules';

export function idExemple(module: DefinitionModule, n: number): string {
  return `ex-${module.id}-${n}`;
}

/**
 * Whether a stored record is one of this module's examples: marked as an example and keyed as
 * example loading keys them. The mark alone is not enough: a record that came from another device
 * with the mark set (a forged package, a team device's change) is someone's real record, and
 * clearing the examples deletes without a tombstone.
 */
export function estExempleDuModule(module: DefinitionModule, f: Fiche): boolean {
  if (f.est_exemple !== true || typeof f.id !== 'string') return false;
  const m = /^ex-(.+)-([1-9][0-9]*)$/.exec(f.id);
  return m !== null && m[1] === module.id && Number(m[2]) <= module.exemples.length;
}

/** The stored form of the n-th example (from 1) of a module, computed fields filled. */
export function ficheExemple(module: DefinitionModule, n: number, maintenant: string): Fiche {
  return tamponnerEnveloppe(appliquerCalculs(module, module.exemples[n - 1]), {
    id: idExemple(module, n),
    opUuid: `op-${idExemple(module, n)}`,
    versionPrecedente: 0,
    maintenant,
    estExemple: true,
    formation: false,
  });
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
        if ((await store.getKey(fiche.id)) !== undefined) {
          await signalerEcriture(tx, module.table);
          return false;
        }
        await store.add(fiche);
        await signalerEcriture(tx, module.table, [fiche]);
        return true;
      });
      if (cree) crees++;
    }
  }
  await ajouterJournal(utilisateur, 'GENERATION_EXEMPLES', CIBLE_TOUS_MODULES, `nb=${crees}`);
  return crees;
}

/**
 * Deletes the records still marked as examples (exactly `true`, under an example's id) in every
 * module; former examples that were edited and saved are ordinary records and stay. No tombstones: copies
 * of the examples elsewhere are not affected. One "EFFACEMENT_EXEMPLES" entry with the total.
 * Reading, deleting and the entry share one transaction: a record saved while the examples
 * are cleared is either saved before (and kept if no longer an example) or after the clearing,
 * never deleted on the strength of a stale read.
 */
export async function effacerExemples(utilisateur: string): Promise<number> {
  const tables = MODULES.map((m) => m.table);
  return dansTransaction([...tables, TABLE_JOURNAL], async (tx) => {
    let total = 0;
    for (const module of MODULES) {
      const table = module.table;
      const store = tx.objectStore(table);
      const exemples = ((await store.getAll()) as Fiche[]).filter((f) => estExempleDuModule(module, f)).map((f) => f.id);
      for (const id of exemples) await store.delete(id);
      await signalerEcriture(tx, table, [], exemples);
      total += exemples.length;
    }
    await ajouterJournal(utilisateur, 'EFFACEMENT_EXEMPLES', CIBLE_TOUS_MODULES, `nb=${total}`, tx);
    return total;
  });
}
