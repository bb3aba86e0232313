// The data core benchmark in Node, on fake-indexeddb (run by bench/data-core.sh).
import 'fake-indexeddb/auto';
import { it } from 'vitest';
import { figure } from '../commun/figure.mjs';
import { mesurerCoeurDonnees } from './mesures';

it('coeur de données (Node, fake-indexeddb)', async () => {
  await mesurerCoeurDonnees((m) => figure('data-core', `Node, fake-indexeddb — ${m.nom}`, m.valeur, m.unite));
}, 600_000);
