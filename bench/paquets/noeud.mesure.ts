// The package benchmark in Node, on fake-indexeddb (run by bench/paquets.sh).
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { it } from 'vitest';
import { fermerBase } from '../../frontend/stockage/base';
import { figure } from '../commun/figure.mjs';
import { mesurerPaquets } from './mesures';

it('paquets de synchronisation (Node, fake-indexeddb)', async () => {
  const mesures = await mesurerPaquets(async () => {
    await fermerBase();
    globalThis.indexedDB = new IDBFactory();
  });
  // The goals are the browser's: fake-indexeddb only shows the cost of our own code.
  for (const m of mesures) figure('paquets', `Node, fake-indexeddb — ${m.nom.trim()}`, m.valeur, m.unite);
}, 600_000);
