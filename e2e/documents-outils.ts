// Helper of the documents' browser suites: many contracts at once, without going through the form.
import type { Page } from '@playwright/test';
import { module1 } from '../frontend/modules/module1';
import { appliquerCalculs } from '../frontend/modules/registre';
import { BASE_DONNEES } from './module-outils';

/** n ordinary contracts LVN-001… written straight into the local database, LVN-001 the newest. */
export async function semerContrats(page: Page, n: number, nomClient = (i: number) => `Famille Mabiala ${i}`): Promise<void> {
  const base = Date.parse('2026-11-01T08:00:00.000Z');
  const fiches = Array.from({ length: n }, (_, k) => {
    const i = k + 1;
    const instant = new Date(base - i * 60_000).toISOString();
    return {
      ...appliquerCalculs(module1, { ...module1.exemples[0], numero_contrat: `LVN-${String(i).padStart(3, '0')}`, nom_client: nomClient(i), prix_unitaire: 100000 }),
      id: `00000000-0000-4000-8000-${String(i).padStart(12, '0')}`,
      op_uuid: `00000000-0000-4000-9000-${String(i).padStart(12, '0')}`,
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
    };
  });
  await page.evaluate(
    ({ base, table, fiches }) =>
      new Promise<void>((resolve, reject) => {
        const ouverture = indexedDB.open(base);
        ouverture.onerror = () => reject(ouverture.error);
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction(table, 'readwrite');
          for (const f of fiches) tx.objectStore(table).put(f);
          tx.oncomplete = () => {
            ouverture.result.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    { base: BASE_DONNEES, table: module1.table, fiches },
  );
}
