// The application frame. Each job has its own module beside this one: the start sequence
// (useDemarrage), the display (useAffichageCoquille), the navigation (useNavigationCoquille), the
// data and its sharing (useDonneesCoquille), sign-in and lock (useVerrou), what shows before a
// session (AvantSession), the frame of an open session (Cadre) and what is drawn over it
// (Surcouches). This component composes them into the screens' narrow contexts.

import { useMemo, useState } from 'preact/hooks';
import './coquille.css';
import '../ecrans/ecrans.css';
import { identifiantAppareil } from '../commun/identifiantAppareil';
import { stockageLocal } from '../commun/stockageLocal';
import { MODULES } from '../modules/registre';
import type { ServicesCoquille } from '../services';
import {
  ContexteAffichage, ContexteDonnees, ContexteNavigation, ContexteServices, ContexteSession, type SessionCoquille,
} from '../services/contextes';
import type { NomEcran } from '../services/navigation';
import { compteConnecte, droitsSession, utilisateurSession } from '../services/session';
import { useService } from '../services/useService';
import { AvantSession } from './AvantSession';
import { Cadre } from './Cadre';
import { creerServices } from './creerServices';
import { ecranDisponible } from './ecrans';
import { ecranAutorise, entreeActive, type EntreeMenu, type MenusCadre, type ModuleMenu } from './menus';
import { Surcouches } from './Surcouches';
import { useAffichageCoquille } from './useAffichageCoquille';
import { useDemarrage } from './useDemarrage';
import { useDonneesCoquille } from './useDonneesCoquille';
import { useNavigationCoquille } from './useNavigationCoquille';
import { useVerrou } from './useVerrou';

const MODULES_MENU: readonly ModuleMenu[] = MODULES.map((m) => ({ id: m.id, nom: m.nom, nomCourt: m.nomCourt, icone: m.icone }));

interface Props {
  services?: ServicesCoquille;
  /**
   * The screens that join the shell, when they load beside the first screen (the entry point's
   * case): the assistant and the PIN screen show at once; any other first screen waits for them.
   */
  ecransCharges?: Promise<unknown>;
}

export function Application(props: Props) {
  const [services] = useState<ServicesCoquille>(() => props.services ?? creerServices());
  const etatSession = useService(services.session);
  const { chargement, erreur } = useDemarrage(services, props.ecransCharges);
  const pret = chargement === 'pret';
  const phase = pret ? etatSession.phase : chargement;
  const { secondaire } = etatSession;
  const connecte = pret ? compteConnecte(etatSession) : null;
  const session: SessionCoquille = {
    compte: connecte,
    droits: droitsSession(etatSession),
    secondaire,
    utilisateur: utilisateurSession(etatSession),
  };
  const idAppareil = useMemo(() => identifiantAppareil(stockageLocal()), []);
  const [barreRepliee, setBarreRepliee] = useState(false);

  const affichage = useAffichageCoquille(connecte?.id ?? null);
  const { donnees, rafraichirComptes, resoudreConflit } = useDonneesCoquille(services, secondaire, session.utilisateur, pret && secondaire);
  const autorise = (ecran: NomEcran): boolean => ecranDisponible(ecran) && ecranAutorise(ecran, session.droits, secondaire);
  const navigation = useNavigationCoquille({
    premierModule: MODULES[0].id,
    autorise,
    surAccueil: rafraichirComptes,
    definirModeFormation: donnees.definirModeFormation,
  });
  const verrou = useVerrou(services, {
    ouvert: phase === 'ouvert',
    secondaire,
    surVerrou: navigation.fermerTout,
    surOuverture: () => {
      donnees.definirModeFormation(false);
      navigation.recommencer();
    },
  });

  if (phase !== 'ouvert') {
    return (
      <AvantSession
        phase={phase}
        disposition={affichage.disposition}
        services={services}
        erreurDemarrage={erreur}
        comptes={etatSession.comptes}
        motif={etatSession.motif}
        surDeverrouille={verrou.ouvrirSession}
        surTerminerAssistant={verrou.terminerAssistant}
      />
    );
  }

  const { nav } = navigation;
  const menus: MenusCadre = {
    contexte: { droits: session.droits, secondaire, theme: affichage.theme, modules: MODULES_MENU, disponible: ecranDisponible },
    estActive: (e) => entreeActive(e, nav.actuel.ecran, nav.moduleCourant),
    surChoix: (e: EntreeMenu) => {
      const a = e.action;
      if (a.type === 'theme') {
        affichage.basculerTheme();
        navigation.fermerTiroir();
      } else if (a.type === 'verrouiller') {
        verrou.verrouillerDepuisMenu();
      } else {
        navigation.naviguer(a);
      }
    },
  };

  return (
    <ContexteServices.Provider value={services}>
    <ContexteSession.Provider value={session}>
    <ContexteAffichage.Provider value={affichage}>
    <ContexteNavigation.Provider value={navigation.navigation}>
    <ContexteDonnees.Provider value={donnees}>
      <Cadre
        services={services}
        secondaire={secondaire}
        affichage={affichage}
        nav={nav}
        navigation={navigation.navigation}
        menus={menus}
        modeFormation={donnees.modeFormation}
        surQuitterFormation={() => donnees.definirModeFormation(false)}
        demanderRetour={navigation.demanderRetour}
        basculerTiroir={navigation.basculerTiroir}
        barreRepliee={barreRepliee}
        surReplier={() => setBarreRepliee((r) => !r)}
        identifiant={String(connecte?.identifiant ?? '')}
        afficherParametres={autorise('parametres')}
        surVerrouiller={verrou.verrouillerDepuisMenu}
        identifiantAppareil={idAppareil}
      >
        <Surcouches
          services={services}
          nav={nav}
          intercepterRetour={navigation.navigation.intercepterRetour}
          menus={menus}
          fermerTiroir={navigation.fermerTiroir}
          continuerSaisie={navigation.continuerSaisie}
          quitterSansEnregistrer={navigation.quitterSansEnregistrer}
          resoudreConflit={resoudreConflit}
        />
      </Cadre>
    </ContexteDonnees.Provider>
    </ContexteNavigation.Provider>
    </ContexteAffichage.Provider>
    </ContexteSession.Provider>
    </ContexteServices.Provider>
  );
}
