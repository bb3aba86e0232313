// Runs the package benchmark in Debian's Chromium (real IndexedDB) and prints the figures.
import { lancerBancNavigateur } from '../commun/banc-navigateur.mjs';

await lancerBancNavigateur({ banc: 'paquets', page: 'bench/paquets/page', sortie: 'build-bench-paquets', titre: 'Paquets de synchronisation' });
