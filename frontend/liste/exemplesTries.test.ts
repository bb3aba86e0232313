// The example records of each module in the list's default sort: a wrong kind of sort for the
// column (text instead of date, plain instead of French collation) changes these orders.
import { describe, expect, it } from 'vitest';
import { moduleParId } from '../modules/registre';
import type { DefinitionModule, ValeursFiche } from '../modules/types';
import { trierFiches } from './rangs';

function module(id: string): DefinitionModule {
  const m = moduleParId(id);
  if (!m) throw new Error(`module inconnu ${id}`);
  return m;
}

describe('example records in their default sorts', () => {
  // Sorted by the list's own sort, with the module's default column and direction, from the
  // examples in load order: a wrong kind of sort for the column (text instead of date, plain
  // instead of French collation) changes these orders.
  const enOrdreParDefaut = (m: DefinitionModule) =>
    trierFiches<ValeursFiche>(m, m.exemples.map((e, i) => ({ ...e, id: `ex-${m.id}-${i + 1}` })), m.triDefaut.colonne, m.triDefaut.sens);

  it('module1 by event date descending', () => {
    const m = module('module1');
    expect(m.triDefaut).toEqual({ colonne: 'date_evenement', sens: 'desc' });
    expect(enOrdreParDefaut(m).map((f) => f.id)).toEqual(['ex-module1-1', 'ex-module1-2', 'ex-module1-3']);
  });

  it('module4 by name ascending in French collation: couple, laboratory, assistant', () => {
    const m = module('module4');
    expect(m.triDefaut).toEqual({ colonne: 'nom_complet', sens: 'asc' });
    expect(enOrdreParDefaut(m).map((f) => f.role_contact)).toEqual([
      'Couple mariés / Famille cliente',
      'Labo impression & reliure albums',
      'Assistant photographe & lumière',
    ]);
  });
});
