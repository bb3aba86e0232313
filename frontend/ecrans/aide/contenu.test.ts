import { describe, expect, it } from 'vitest';
import { MODULES } from '../../modules/registre';
import type { DefinitionModule } from '../../modules/types';
import { documentAssocie, etapeChamps, libelleOnglet } from './contenu';

const m = MODULES[0];
const variante = (c: Partial<DefinitionModule>): DefinitionModule => ({ ...m, ...c });

describe('help drawn from a module', () => {
  it('step 2 lists the required fields in form order', () => {
    const obligatoires = m.champs.filter((c) => c.obligatoire).map((c) => c.libelle);
    expect(etapeChamps(m)).toBe(`Renseignez les champs obligatoires : ${obligatoires.join(', ')}.`);
  });

  it('a module with no required field lists its first four field labels', () => {
    const libre = variante({ champs: m.champs.map((c) => ({ ...c, obligatoire: false })) });
    expect(etapeChamps(libre)).toBe(`Renseignez les champs obligatoires : ${m.champs.slice(0, 4).map((c) => c.libelle).join(', ')}.`);
  });

  it.each([
    ['its first document', m, m.documents[0]?.nom],
    ['"Document A4" without documents', variante({ documents: [] }), 'Document A4'],
  ])('the associated document is %s', (_cas, module, attendu) => {
    expect(documentAssocie(module)).toBe(attendu);
  });

  it('tabs use the short name, else the full name', () => {
    expect(libelleOnglet(m)).toBe(m.nomCourt);
    expect(libelleOnglet(variante({ nomCourt: '' }))).toBe(m.nom);
  });
});
