// Runs the data core benchmark in Debian's Chromium (real IndexedDB and Web Crypto) and prints
// the figures as figure lines.
import { lancerBancNavigateur } from '../commun/banc-navigateur.mjs';

await lancerBancNavigateur({ banc: 'data-core', page: 'bench/data_core/page', sortie: 'build-bench-data-core', titre: 'Coeur de données' });
