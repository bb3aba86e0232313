// Browser side of the benchmark: runs the measures on the browser's own IndexedDB and Web
// Crypto, and leaves the figures (or the error) on `window` for the driver to read.
import { mesurerCoeurDonnees, type Mesure } from '../mesures';

declare global {
  interface Window {
    resultatsBanc?: { mesures?: Mesure[]; erreur?: string };
  }
}

mesurerCoeurDonnees().then(
  (mesures) => {
    window.resultatsBanc = { mesures };
  },
  (e: unknown) => {
    window.resultatsBanc = { erreur: e instanceof Error ? `${e.name}: ${e.message}` : String(e) };
  },
);
