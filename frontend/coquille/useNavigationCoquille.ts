// The navigation state of the frame: the location and its history, the drawers, the leave-form
// hold, the back request routed through the layers that registered for it, and what arriving on a
// screen does (scroll to the top, counts on the home screen, a held training switch).

import { useEffect, useRef, useState } from 'preact/hooks';
import { moduleParId } from '../modules/registre';
import type { NavigationCoquille } from '../services/contextes';
import {
  basculerTiroir, continuerSaisie, demander, etatInitial, quitterSansEnregistrer, routerRetour,
  type Demande, type EtatNavigation, type NomEcran, type Tiroir,
} from '../services/navigation';
import { IntercepteursRetour } from './intercepteursRetour';

export interface OptionsNavigation {
  premierModule: string;
  /** Whether the current account may open a screen (and the screen has joined the shell). */
  autorise: (ecran: NomEcran) => boolean;
  /** Arriving on the home screen refreshes the record counts. */
  surAccueil: () => void;
  definirModeFormation: (actif: boolean) => void;
}

export interface NavigationCadre {
  nav: EtatNavigation;
  /** What the screens see of the navigation. */
  navigation: NavigationCoquille;
  naviguer: (demande: Demande) => void;
  demanderRetour: () => void;
  basculerTiroir: (tiroir: Exclude<Tiroir, null>) => void;
  fermerTiroir: () => void;
  /** At a lock: the drawers close and a held navigation is dropped. */
  fermerTout: () => void;
  /** At a sign-in: the home screen, with a fresh history. */
  recommencer: () => void;
  /** The leave-form dialog's two answers. */
  continuerSaisie: () => void;
  quitterSansEnregistrer: () => void;
}

export function useNavigationCoquille(o: OptionsNavigation): NavigationCadre {
  const [nav, setNav] = useState<EtatNavigation>(() => etatInitial(o.premierModule));
  const navRef = useRef(nav);
  navRef.current = nav;
  const [intercepteurs] = useState(() => new IntercepteursRetour());
  const formationEnAttente = useRef<boolean | null>(null);

  useEffect(() => {
    if (nav.visite === 0) return;
    window.scrollTo(0, 0);
    if (nav.actuel.ecran === 'accueil') o.surAccueil();
  }, [nav.visite]);

  useEffect(() => {
    // A navigation held by the leave-form dialog and then run carries its training switch with it.
    if (!nav.enAttente && formationEnAttente.current !== null) {
      if (nav.actuel.ecran === 'module') o.definirModeFormation(formationEnAttente.current);
      formationEnAttente.current = null;
    }
  }, [nav.enAttente, nav.visite]);

  const naviguer = (demande: Demande): void => setNav((n) => demander(n, demande, o.autorise));

  const navigation: NavigationCoquille = {
    ecran: nav.actuel.ecran,
    moduleCourant: nav.moduleCourant,
    visite: nav.visite,
    ouvrirModule: (moduleId, options) => {
      if (!moduleParId(moduleId)) return;
      if (options?.formation) formationEnAttente.current = true;
      naviguer({ type: 'module', moduleId });
    },
    ouvrirEcran: (ecran, options) => naviguer({ type: 'ecran', ecran, reinitialiser: options?.reinitialiser }),
    signalerVueModule: (vue) => setNav((n) => (n.vueModule === vue ? n : { ...n, vueModule: vue })),
    signalerFormulaireModifie: (modifie) => setNav((n) => (n.formulaireModifie === modifie ? n : { ...n, formulaireModifie: modifie })),
    intercepterRetour: (niveau, gestionnaire) => intercepteurs.ajouter(niveau, gestionnaire),
  };

  return {
    nav,
    navigation,
    naviguer,
    demanderRetour: () => setNav(routerRetour(navRef.current, (niveau) => intercepteurs.essayer(niveau))),
    basculerTiroir: (tiroir) => setNav((n) => basculerTiroir(n, tiroir)),
    fermerTiroir: () => setNav((n) => ({ ...n, tiroir: null })),
    fermerTout: () => setNav((n) => ({ ...n, tiroir: null, enAttente: null })),
    recommencer: () => setNav((n) => ({ ...etatInitial(o.premierModule), visite: n.visite + 1 })),
    continuerSaisie: () => {
      formationEnAttente.current = null;
      setNav(continuerSaisie);
    },
    quitterSansEnregistrer: () => setNav(quitterSansEnregistrer),
  };
}
