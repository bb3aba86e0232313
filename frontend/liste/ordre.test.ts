import { describe, expect, it } from 'vitest';
import { MODULES } from '../modules/registre';
import type { Fiche } from '../modules/types';
import { comparateurListe, fichesAffichees } from './ordre';
import { trierFiches } from './rangs';

// Few distinct values per column, so that keys tie often: collation-equal texts (a composed and a
// decomposed É, case), dates in both forms and non-dates, amounts as numbers and texts, -0 and 0,
// equal change times, so that the base order decides.
let graine = 11;
const hasard = (k: number) => (graine = (graine * 1103515245 + 12345) % 2147483648) % k;
const valeurs: unknown[] = ['Émile', 'E\u0301mile', 'emile', 'Zoé', '', 'Ève', '15/06/2026', '2026-06-15', '01/01/2027', 'bientôt', 0, -0, 150000, '150000', 'n/a', -5, 99.5, null];
const fiches: Fiche[] = Array.from({ length: 400 }, (_, i) => {
  const f: Record<string, unknown> = {
    id: `f${String(hasard(1000)).padStart(4, '0')}-${i}`,
    modifie_le: `2026-12-0${1 + hasard(3)}T10:00:00.000Z`,
    est_formation: hasard(6) === 0,
  };
  for (const m of MODULES) for (const cle of m.colonnes) f[cle] = valeurs[hasard(valeurs.length)];
  return f as Fiche;
});

describe('the one list order', () => {
  const cas = MODULES.flatMap((m) => m.colonnes.flatMap((cle) => (['asc', 'desc'] as const).map((sens) => [m.id, cle, sens, m] as const)));

  it.each(cas)('%s %s %s: the pairwise comparison and the rank sort of a list read give the same list', (_id, cle, sens, module) => {
    const lue = fichesAffichees(fiches, false);
    const parRangs = trierFiches(module, lue, cle, sens).map((f) => f.id);
    const parPaires = [...lue].sort(comparateurListe(module, cle, sens)).map((f) => f.id);
    expect(parPaires).toEqual(parRangs);
  });

  it('reads a list in the same base order whatever order the records came in', () => {
    const attendu = fichesAffichees(fiches, true).map((f) => f.id);
    expect(fichesAffichees([...fiches].reverse(), true).map((f) => f.id)).toEqual(attendu);
    expect(attendu.length).toBeGreaterThan(0);
  });
});
