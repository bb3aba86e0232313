import { describe, expect, it } from 'vitest';
import {
  continuerSaisie, demander, depiler, etatInitial, quitterSansEnregistrer, routerRetour,
  PILE_MAX, type Demande, type EtatNavigation, type NiveauRetour, type NomEcran,
} from './navigation';

const tout = (): boolean => true;
const mod = (n: number): Demande => ({ type: 'module', moduleId: `module${n}` });
const ou = (e: EtatNavigation): string => (e.actuel.ecran === 'module' ? e.actuel.moduleId! : e.actuel.ecran);

function parcours(...demandes: Demande[]): EtatNavigation {
  return demandes.reduce((e, d) => demander(e, d, tout), etatInitial('module1'));
}

describe('navigation stack', () => {
  it('goes back through the modules to the home screen, then does nothing', () => {
    let e = parcours(mod(1), mod(2), mod(3));
    const vus: string[] = [];
    for (let i = 0; i < 4; i++) {
      e = depiler(e);
      vus.push(ou(e));
    }
    expect(vus).toEqual(['module2', 'module1', 'accueil', 'accueil']);
    expect(depiler(e)).toBe(e);
  });

  it('does not push a location onto itself', () => {
    const e = parcours(mod(1), mod(1));
    expect(e.pile).toEqual([{ ecran: 'accueil' }]);
  });

  it('keeps the 40 most recent locations; the back after them leads home', () => {
    // 41 navigations alternating between two modules, never through home.
    const demandes = Array.from({ length: 41 }, (_, i) => mod(i % 2 === 0 ? 1 : 2));
    let e = parcours(...demandes);
    expect(e.pile).toHaveLength(PILE_MAX);
    expect(e.pile[0]).toEqual({ ecran: 'module', moduleId: 'module1' });
    for (let i = 0; i < PILE_MAX; i++) e = depiler(e);
    expect(ou(e)).not.toBe('accueil');
    expect(ou(depiler(e))).toBe('accueil');
  });

  it('empties the stack when going home or on a reset request', () => {
    expect(parcours(mod(1), mod(2), { type: 'ecran', ecran: 'accueil' }).pile).toEqual([]);
    expect(parcours(mod(1), { type: 'ecran', ecran: 'parametres', reinitialiser: true }).pile).toEqual([]);
    expect(parcours(mod(1), { type: 'ecran', ecran: 'parametres' }).pile).toHaveLength(2);
  });

  it('ignores a screen the account may not open', () => {
    const refuse = (ecran: NomEcran): boolean => ecran !== 'journal';
    const e = demander(parcours(mod(1)), { type: 'ecran', ecran: 'journal' }, refuse);
    expect(ou(e)).toBe('module1');
  });
});

describe('leave-form guard', () => {
  const sale = (): EtatNavigation => ({ ...parcours(mod(1)), formulaireModifie: true, tiroir: 'modules' });
  const versParametres: Demande = { type: 'ecran', ecran: 'parametres' };

  it('holds the navigation and closes the drawers', () => {
    const e = demander(sale(), versParametres, tout);
    expect(ou(e)).toBe('module1');
    expect(e.enAttente).toEqual(versParametres);
    expect(e.tiroir).toBeNull();
  });

  it('"Continuer la saisie" keeps the form, "Quitter sans enregistrer" runs the navigation', () => {
    const retenu = demander(sale(), versParametres, tout);
    const reste = continuerSaisie(retenu);
    expect([ou(reste), reste.formulaireModifie, reste.enAttente]).toEqual(['module1', true, null]);
    const parti = quitterSansEnregistrer(retenu);
    expect([ou(parti), parti.formulaireModifie, parti.enAttente]).toEqual(['parametres', false, null]);
  });
});

describe('back request routing', () => {
  // Each case: which layers are open, and which one the request must reach.
  const cas: [string, Partial<EtatNavigation>, NiveauRetour[], string][] = [
    ['calendar before everything', { tiroir: 'modules', enAttente: mod(2) }, ['calendrier', 'module'], 'calendrier'],
    ['leave-form dialog before the backup dialog', { enAttente: mod(2) }, ['sauvegarde'], 'dialogue'],
    ['backup dialog before the drawers', { tiroir: 'plus' }, ['sauvegarde'], 'sauvegarde'],
    ['pending conflicts', {}, ['conflit', 'module'], 'conflit'],
    ['drawers before the module screen', { tiroir: 'plus' }, ['module'], 'tiroirs'],
    ['module screen', {}, ['module'], 'module'],
    ['history when the module screen declines', {}, [], 'pile'],
  ];
  it.each(cas)('%s', (_nom, surcharge, ouverts, attendu) => {
    const depart = { ...parcours(mod(1), mod(2)), ...surcharge };
    const offerts: NiveauRetour[] = [];
    const apres = routerRetour(depart, (n) => {
      offerts.push(n);
      return ouverts.includes(n);
    });
    const atteint =
      offerts.length && ouverts.includes(offerts[offerts.length - 1]) ? offerts[offerts.length - 1]
        : depart.enAttente && !apres.enAttente ? 'dialogue'
          : depart.tiroir && !apres.tiroir ? 'tiroirs'
            : 'pile';
    expect(atteint).toBe(attendu);
    if (attendu === 'pile') expect(ou(apres)).toBe('module1');
    else expect(ou(apres)).toBe('module2');
  });
});
