// The package benchmark in Node, on fake-indexeddb (run by bench/paquets.sh).
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { it } from 'vitest';
import { fermerBase } from '../../frontend/store/base';
import { formaterMesures, mesurerPaquets } from './mesures';

it('paquets de synchronisation (Node, fake-indexeddb)', async () => {
  const mesures = await mesurerPaquets(async () => {
    await fermerBase();
    globalThis.indexedDB = new IDBFactory();
  });
  process.stdout.write(`${formaterMesures('Paquets de synchronisation — Node, fake-indexeddb', mesures)}\n`);
}, 600_000);
