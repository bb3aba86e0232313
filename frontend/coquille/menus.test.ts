import { describe, expect, it } from 'vitest';
import { droitsDuRole } from '../securite/droits';
import { ecranAutorise, entreesBarreLaterale, sectionsTiroirModules, sectionsTiroirPlus, type ContexteMenus } from './menus';
import type { NomEcran } from '../services/navigation';

const GARDES: NomEcran[] = ['equipe', 'journal', 'parametres'];

const contexte = (role: string, secondaire: boolean): ContexteMenus => ({
  droits: droitsDuRole(role), secondaire, theme: 'clair', modules: [], disponible: () => true,
});

/** The guarded screens reachable from every drawer and bar, each list in screen order. */
function atteignables(c: ContexteMenus): NomEcran[][] {
  const ecrans = (entrees: { action: { type: string; ecran?: NomEcran } }[]): NomEcran[] =>
    GARDES.filter((g) => entrees.some((e) => e.action.type === 'ecran' && e.action.ecran === g));
  return [
    ecrans(sectionsTiroirModules(c).flatMap((s) => s.entrees)),
    ecrans(sectionsTiroirPlus(c).flatMap((s) => s.entrees)),
    // The side bar has no settings entry: the header button stands for it.
    ecrans(entreesBarreLaterale(c, true).flat()),
  ];
}

describe('guarded screens by role and device', () => {
  it.each<[string, boolean, NomEcran[]]>([
    ['proprietaire', false, ['equipe', 'journal', 'parametres']],
    ['gestionnaire', false, ['journal']],
    ['operateur', false, []],
    ['lecteur', false, []],
    ['inconnu', false, []],
    ['proprietaire', true, []],
    ['gestionnaire', true, []],
  ])('%s (secondary device: %s) may open %j, and menus offer exactly those', (role, secondaire, attendus) => {
    const c = contexte(role, secondaire);
    expect(GARDES.filter((e) => ecranAutorise(e, c.droits, secondaire))).toEqual(attendus);
    const [modules, plus, barre] = atteignables(c);
    expect(modules).toEqual(attendus);
    expect(plus).toEqual(attendus);
    expect(barre).toEqual(attendus.filter((e) => e !== 'parametres'));
  });
});
