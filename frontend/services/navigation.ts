// In-app navigation: screen descriptors, the location stack and the routing of navigation and back
// requests. Pure state transitions; the shell component applies them and runs their side effects.

export type NomEcran = 'accueil' | 'module' | 'parametres' | 'equipe' | 'journal' | 'formation' | 'aide' | 'apropos';
export type VueModule = 'liste' | 'formulaire' | 'fiche';

export interface DescripteurEcran {
  titre: string;
  /** The phone context bar is drawn by the shell for this screen. */
  barreContextuelle: boolean;
  /** The context bar offers "Accueil". */
  accueilDansBarre: boolean;
  /** The phone bottom bar: always, never, or only in the module's list view. */
  barreBas: 'oui' | 'non' | 'liste';
  // Documentation of each screen's place in the application.
  role: 'racine' | 'module principal' | 'secondaire';
  entrees: string;
  sorties: string;
  retour: string;
}

const RETOUR_SECONDAIRE = "Dépile l'historique réel vers l'écran d'origine";
const ENTREES_OUTILS = 'Tiroir « Modules », tiroir « Plus », barre latérale';

export const ECRANS: Record<NomEcran, DescripteurEcran> = {
  accueil: {
    titre: 'Tableau de bord', barreContextuelle: false, accueilDansBarre: false, barreBas: 'oui',
    role: 'racine', entrees: 'Démarrage, déverrouillage, « Accueil », « Tableau de bord »', sorties: 'Accès rapide, menus',
    retour: "Racine : un retour avec l'historique vide ne fait rien",
  },
  module: {
    titre: 'Module métier', barreContextuelle: false, accueilDansBarre: false, barreBas: 'liste',
    role: 'module principal', entrees: 'Menus, barre latérale, barre du bas, accès rapide, aide, formation',
    sorties: 'Retour, menus', retour: 'Ferme la sous-vue active sans perte silencieuse',
  },
  parametres: {
    titre: 'Paramètres', barreContextuelle: true, accueilDansBarre: true, barreBas: 'non',
    role: 'secondaire', entrees: `Bouton « Paramètres » de l'en-tête, ${ENTREES_OUTILS}`, sorties: 'Retour, Accueil', retour: RETOUR_SECONDAIRE,
  },
  equipe: {
    titre: 'Équipe & Wi-Fi local', barreContextuelle: true, accueilDansBarre: true, barreBas: 'non',
    role: 'secondaire', entrees: ENTREES_OUTILS, sorties: 'Retour, Accueil', retour: RETOUR_SECONDAIRE,
  },
  journal: {
    titre: "Journal d'audit SHA-256", barreContextuelle: true, accueilDansBarre: true, barreBas: 'non',
    role: 'secondaire', entrees: ENTREES_OUTILS, sorties: 'Retour, Accueil', retour: RETOUR_SECONDAIRE,
  },
  formation: {
    titre: 'Formation hors ligne', barreContextuelle: true, accueilDansBarre: true, barreBas: 'non',
    role: 'secondaire', entrees: ENTREES_OUTILS, sorties: 'Retour, Accueil', retour: RETOUR_SECONDAIRE,
  },
  aide: {
    titre: 'Aide interactive', barreContextuelle: true, accueilDansBarre: true, barreBas: 'non',
    role: 'secondaire', entrees: `« Guide interactif » de l'accueil, ${ENTREES_OUTILS}`, sorties: 'Retour, Accueil, modules',
    retour: RETOUR_SECONDAIRE,
  },
  apropos: {
    titre: 'À propos', barreContextuelle: true, accueilDansBarre: true, barreBas: 'non',
    role: 'secondaire', entrees: ENTREES_OUTILS, sorties: 'Retour, Accueil', retour: RETOUR_SECONDAIRE,
  },
};

export interface Emplacement {
  ecran: NomEcran;
  /** Only for the `module` screen. */
  moduleId?: string;
}

export const PILE_MAX = 40;

export function memeEmplacement(a: Emplacement, b: Emplacement): boolean {
  return a.ecran === b.ecran && (a.ecran !== 'module' || a.moduleId === b.moduleId);
}

/** Going from `de` to `vers` remembers `de` (unless it is the same place), keeping the 40 most recent. */
export function empiler(pile: readonly Emplacement[], de: Emplacement, vers: Emplacement): Emplacement[] {
  if (memeEmplacement(de, vers)) return [...pile];
  const suite = [...pile, de];
  return suite.length > PILE_MAX ? suite.slice(suite.length - PILE_MAX) : suite;
}

export type Demande =
  | { type: 'module'; moduleId: string }
  | { type: 'ecran'; ecran: Exclude<NomEcran, 'module'>; reinitialiser?: boolean };

export type Tiroir = 'modules' | 'plus' | null;

export interface EtatNavigation {
  actuel: Emplacement;
  /** The module shown the last time the `module` screen was open (or the first of the registry). */
  moduleCourant: string;
  pile: Emplacement[];
  vueModule: VueModule;
  formulaireModifie: boolean;
  /** The navigation held back by the leave-form dialog; the dialog is open while it is set. */
  enAttente: Demande | null;
  tiroir: Tiroir;
  /** Raised at every arrival, so a screen reopened on itself loads again. */
  visite: number;
}

export function etatInitial(premierModule: string): EtatNavigation {
  return {
    actuel: { ecran: 'accueil' },
    moduleCourant: premierModule,
    pile: [],
    vueModule: 'liste',
    formulaireModifie: false,
    enAttente: null,
    tiroir: null,
    visite: 0,
  };
}

function cibleDe(demande: Demande): Emplacement {
  return demande.type === 'module' ? { ecran: 'module', moduleId: demande.moduleId } : { ecran: demande.ecran };
}

function arriver(etat: EtatNavigation, vers: Emplacement, pile: Emplacement[]): EtatNavigation {
  return {
    ...etat,
    actuel: vers,
    moduleCourant: vers.ecran === 'module' && vers.moduleId ? vers.moduleId : etat.moduleCourant,
    pile,
    vueModule: 'liste',
    formulaireModifie: false,
    enAttente: null,
    tiroir: null,
    visite: etat.visite + 1,
  };
}

/** Runs a navigation without the leave-form guard (the guard has already been passed). */
export function executer(etat: EtatNavigation, demande: Demande): EtatNavigation {
  const vers = cibleDe(demande);
  const reinitialiser = vers.ecran === 'accueil' || (demande.type === 'ecran' && demande.reinitialiser === true);
  return arriver(etat, vers, reinitialiser ? [] : empiler(etat.pile, etat.actuel, vers));
}

/**
 * A navigation request from a menu, a bar or a button. A screen the current account may not open is
 * refused silently; an unsaved module form holds the request behind the leave-form dialog.
 */
export function demander(
  etat: EtatNavigation,
  demande: Demande,
  ecranAutorise: (ecran: NomEcran) => boolean,
): EtatNavigation {
  if (!ecranAutorise(cibleDe(demande).ecran)) return etat;
  if (etat.actuel.ecran === 'module' && etat.formulaireModifie) {
    return { ...etat, enAttente: demande, tiroir: null };
  }
  return executer(etat, demande);
}

/** "Continuer la saisie": the form stays, the held navigation is dropped. */
export function continuerSaisie(etat: EtatNavigation): EtatNavigation {
  return { ...etat, enAttente: null };
}

/** "Quitter sans enregistrer": the dirty flag is forgotten and the held navigation runs. */
export function quitterSansEnregistrer(etat: EtatNavigation): EtatNavigation {
  if (!etat.enAttente) return etat;
  return executer({ ...etat, formulaireModifie: false }, etat.enAttente);
}

/** Layers that may consume a back request before the history does. */
export type NiveauRetour = 'calendrier' | 'sauvegarde' | 'conflit' | 'module';

/**
 * Routes a back request: the innermost open thing consumes it (calendar panel, leave-form dialog,
 * backup dialog, pending conflicts, drawers, then the module screen's own dialogs, form or sheet);
 * otherwise the history is popped. `essayer` offers the request to a layer and says whether it
 * consumed it.
 */
export function routerRetour(etat: EtatNavigation, essayer: (niveau: NiveauRetour) => boolean): EtatNavigation {
  if (essayer('calendrier')) return etat;
  if (etat.enAttente) return continuerSaisie(etat);
  if (essayer('sauvegarde') || essayer('conflit')) return etat;
  if (etat.tiroir) return { ...etat, tiroir: null };
  if (etat.actuel.ecran === 'module' && essayer('module')) return etat;
  return depiler(etat);
}

/** The history step of a back request; on the home screen with an empty history nothing happens. */
export function depiler(etat: EtatNavigation): EtatNavigation {
  const precedent = etat.pile[etat.pile.length - 1];
  if (precedent) return arriver(etat, precedent, etat.pile.slice(0, -1));
  if (etat.actuel.ecran !== 'accueil') return arriver(etat, { ecran: 'accueil' }, []);
  return etat;
}

export function basculerTiroir(etat: EtatNavigation, tiroir: Exclude<Tiroir, null>): EtatNavigation {
  return { ...etat, tiroir: etat.tiroir === tiroir ? null : tiroir };
}
