// Browser side of the package benchmark: the browser's own IndexedDB, and the longest task the
// page ran meanwhile (the page stays responsive when no single task holds it long).
import { NOM_BASE_DONNEES } from '../../../frontend/commun/constantes';
import { fermerBase } from '../../../frontend/stockage/base';
import { publierResultats } from '../../commun/resultats-page';
import { mesurerPaquets } from '../mesures';

let tacheLaPlusLongue = 0;
new PerformanceObserver((liste) => {
  for (const e of liste.getEntries()) tacheLaPlusLongue = Math.max(tacheLaPlusLongue, e.duration);
}).observe({ type: 'longtask', buffered: true });

async function nouvelleBase(): Promise<void> {
  await fermerBase();
  await new Promise<void>((ok, ko) => {
    const r = indexedDB.deleteDatabase(NOM_BASE_DONNEES);
    r.onsuccess = () => ok();
    r.onerror = () => ko(r.error);
  });
}

/** Long tasks are reported a little after they end: let the observer catch up, then reset. */
async function tacheMax(): Promise<number> {
  await new Promise((ok) => setTimeout(ok, 100));
  const max = tacheLaPlusLongue;
  tacheLaPlusLongue = 0;
  return Math.round(max);
}

publierResultats(mesurerPaquets(nouvelleBase, tacheMax));
