// Which navigation entries exist for the current account: the "Modules" drawer, the "Plus" drawer
// and the side bar. Rights and the device kind decide; screens not yet registered have no entry.

import type { Droits } from '../securite/droits';
import type { Demande, NomEcran } from '../services/navigation';
import type { Theme } from '../services/theme';

export interface ModuleMenu {
  id: string;
  nom: string;
  nomCourt: string;
  icone: string;
}

export type ActionMenu = Demande | { type: 'theme' } | { type: 'verrouiller' };

export interface EntreeMenu {
  cle: string;
  libelle: string;
  icone: string;
  action: ActionMenu;
  testid?: string;
  destructif?: boolean;
  /** Tooltip, for entries whose label is shortened. */
  titre?: string;
  /** Drawers show a module's short name above its full name. */
  surtitre?: string;
}

export interface SectionMenu {
  titre: string;
  entrees: EntreeMenu[];
}

export interface ContexteMenus {
  droits: Droits;
  secondaire: boolean;
  theme: Theme;
  modules: readonly ModuleMenu[];
  /** Whether a screen is registered in the shell (later screens appear when they land). */
  disponible: (ecran: NomEcran) => boolean;
}

/** The menus as the frame draws them: which entries exist, which one is current, what a choice does. */
export interface MenusCadre {
  contexte: ContexteMenus;
  estActive: (e: EntreeMenu) => boolean;
  surChoix: (e: EntreeMenu) => void;
}

/** Team, journal and settings follow the account's rights and never exist on a secondary device. */
export function ecranAutorise(ecran: NomEcran, droits: Droits, secondaire: boolean): boolean {
  switch (ecran) {
    case 'equipe':
      return !secondaire && droits.peutGererEquipe;
    case 'journal':
      return !secondaire && droits.peutVoirAudit;
    case 'parametres':
      return !secondaire && droits.peutGererParametres;
    default:
      return true;
  }
}

function ecranEntree(
  c: ContexteMenus,
  ecran: Exclude<NomEcran, 'module'>,
  libelle: string,
  icone: string,
  supplement: Partial<EntreeMenu> = {},
): EntreeMenu[] {
  if (!c.disponible(ecran) || !ecranAutorise(ecran, c.droits, c.secondaire)) return [];
  return [{ cle: ecran, libelle, icone, action: { type: 'ecran', ecran }, ...supplement }];
}

const moduleEntree = (m: ModuleMenu, libelle: string): EntreeMenu => ({
  cle: m.id, libelle, icone: m.icone, action: { type: 'module', moduleId: m.id }, titre: m.nom,
});

const moduleEntreeTiroir = (m: ModuleMenu): EntreeMenu => ({ ...moduleEntree(m, m.nom), surtitre: m.nomCourt || undefined });

function entreeTheme(c: ContexteMenus): EntreeMenu {
  return c.theme === 'sombre'
    ? { cle: 'theme', libelle: 'Mode clair', icone: 'mode-clair', action: { type: 'theme' }, testid: 'drawer-theme' }
    : { cle: 'theme', libelle: 'Mode sombre', icone: 'mode-sombre', action: { type: 'theme' }, testid: 'drawer-theme' };
}

function entreeVerrou(c: ContexteMenus, libelle: string): EntreeMenu {
  return {
    cle: 'verrouiller', libelle: c.secondaire ? 'Déconnexion Wi-Fi' : libelle, icone: 'cadenas',
    action: { type: 'verrouiller' }, destructif: true,
  };
}

const tableauDeBord: EntreeMenu = {
  cle: 'accueil', libelle: 'Tableau de bord', icone: 'accueil', action: { type: 'ecran', ecran: 'accueil', reinitialiser: true },
};

export function sectionsTiroirModules(c: ContexteMenus): SectionMenu[] {
  const sections: SectionMenu[] = [
    { titre: 'Navigation', entrees: [tableauDeBord] },
    { titre: 'Modules métier', entrees: c.modules.map(moduleEntreeTiroir) },
    {
      titre: 'Administration & Outils',
      entrees: [
        ...ecranEntree(c, 'parametres', 'Paramètres', 'parametres', { testid: 'drawer-parametres' }),
        ...ecranEntree(c, 'equipe', 'Équipe & Wi-Fi', 'equipe'),
        ...ecranEntree(c, 'journal', 'Journal SHA-256', 'journal'),
        ...ecranEntree(c, 'formation', 'Formation', 'formation'),
        ...ecranEntree(c, 'aide', 'Aide interactive', 'aide'),
        ...ecranEntree(c, 'apropos', 'À propos', 'info'),
      ],
    },
    { titre: 'Session & Affichage', entrees: [entreeTheme(c), entreeVerrou(c, 'Verrouiller la session')] },
  ];
  return sections.filter((s) => s.entrees.length > 0);
}

export function sectionsTiroirPlus(c: ContexteMenus): SectionMenu[] {
  const sections: SectionMenu[] = [
    { titre: 'Autres modules', entrees: c.modules.slice(3).map(moduleEntreeTiroir) },
    {
      titre: 'Administration & Outils',
      entrees: [
        tableauDeBord,
        ...ecranEntree(c, 'parametres', 'Paramètres', 'parametres'),
        ...ecranEntree(c, 'equipe', 'Équipe & Wi-Fi', 'equipe'),
        ...ecranEntree(c, 'journal', 'Audit SHA-256', 'journal'),
        ...ecranEntree(c, 'formation', 'Formation', 'formation'),
        ...ecranEntree(c, 'aide', 'Aide', 'aide'),
        ...ecranEntree(c, 'apropos', 'À propos', 'info'),
      ],
    },
    { titre: 'Affichage & Session', entrees: [entreeTheme(c), entreeVerrou(c, 'Verrouiller')] },
  ];
  return sections.filter((s) => s.entrees.length > 0);
}

/** Side bar: short module names on tablets, full names on desktops (full name as tooltip). */
export function entreesBarreLaterale(c: ContexteMenus, nomsComplets: boolean): EntreeMenu[][] {
  const testid = (cle: string): string => `nav-${cle}`;
  const avecTestid = (e: EntreeMenu): EntreeMenu => ({ ...e, testid: testid(e.cle) });
  return [
    [avecTestid({ cle: 'accueil', libelle: 'Accueil', icone: 'accueil', action: { type: 'ecran', ecran: 'accueil' } })],
    c.modules.map((m) => avecTestid(moduleEntree(m, nomsComplets ? m.nom : m.nomCourt || m.nom))),
    [
      ...ecranEntree(c, 'equipe', 'Équipe', 'equipe'),
      ...ecranEntree(c, 'journal', 'Audit', 'journal'),
      ...ecranEntree(c, 'formation', 'Formation', 'formation'),
      ...ecranEntree(c, 'aide', 'Aide', 'aide'),
      ...ecranEntree(c, 'apropos', 'À propos', 'info'),
    ].map(avecTestid),
  ].filter((groupe) => groupe.length > 0);
}

/** Whether an entry names the place currently shown (highlighted in menus and bars). */
export function entreeActive(e: EntreeMenu, ecran: NomEcran, moduleId: string): boolean {
  const a = e.action;
  if (a.type === 'module') return ecran === 'module' && a.moduleId === moduleId;
  if (a.type === 'ecran') return a.ecran === ecran;
  return false;
}
