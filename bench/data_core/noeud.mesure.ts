// The data core benchmark in Node, on fake-indexeddb (run by bench/data-core.sh).
import 'fake-indexeddb/auto';
import { it } from 'vitest';
import { formaterMesures, mesurerCoeurDonnees } from './mesures';

it('coeur de données (Node, fake-indexeddb)', async () => {
  const mesures = await mesurerCoeurDonnees();
  process.stdout.write(`${formaterMesures('Coeur de données — Node 20, fake-indexeddb', mesures)}\n`);
}, 600_000);
