// Browser side of the benchmark: runs the measures on the browser's own IndexedDB and Web
// Crypto, and leaves the figures (or the error) on `window` for the driver to read.
import { publierResultats } from '../../commun/resultats-page';
import { mesurerCoeurDonnees } from '../mesures';

publierResultats(mesurerCoeurDonnees());
