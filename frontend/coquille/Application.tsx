// The application frame: start sequence, lock, theme, layout, menus and the screen in the main area.
// Rules live in the pure modules beside it (navigation, menus, theme, affichage, disposition);
// cross-screen state lives in the services (session, data, sharing, team device, conflicts). This
// component composes them into the screens' contexts and wires events to them.

import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import './coquille.css';
import '../ecrans/ecrans.css';
import { NOM_APPLICATION } from '../commun/constantes';
import { MODULES, moduleParId } from '../modules/registre';
import { lireInvitations } from '../equipe/invitation';
import { creerProprietaire } from '../stockage/proprietaire';
import { MOTIF_MANUEL } from '../securite/verrou';
import { SurveillanceInactivite } from '../securite/verrouInactivite';
import { appliquerAffichage, lireAffichage, poserAffichage, type PreferencesAffichage } from './affichage';
import {
  ContexteAffichage, ContexteDonnees, ContexteNavigation, ContexteServices, ContexteSession,
  type AffichageCoquille, type CompteLocal, type DonneesCoquille, type NavigationCoquille, type SessionCoquille,
} from './contexte';
import { demarrer, dependancesParDefaut, type ResultatDemarrage } from './demarrage';
import { dispositionPour, estTelephone } from './disposition';
import { useFenetre } from './useFenetre';
import { marquerJalon } from '../commun/jalons';
import { MESSAGE_STRUCTURE_ENREGISTREE, messageErreur } from './donnees';
import { composantEcran, ecranConnexionSecondaire, ecranDisponible } from './ecrans';
import { identifiantAppareil } from '../commun/identifiantAppareil';
import {
  entreeActive, entreesBarreLaterale, ecranAutorise, sectionsTiroirModules, sectionsTiroirPlus,
  type EntreeMenu, type ModuleMenu,
} from './menus';
import {
  basculerTiroir, continuerSaisie, demander, ECRANS, etatInitial, quitterSansEnregistrer, routerRetour,
  type Demande, type EtatNavigation, type NiveauRetour, type NomEcran,
} from '../services/navigation';
import type { Structure } from '../documents/structure';
import { creerServices, type ServicesCoquille } from '../services';
import { compteConnecte, droitsSession, utilisateurSession } from '../services/session';
import { useService } from '../services/useService';
import { appliquerTheme, lireTheme, poserTheme, themeInverse, type Theme } from './theme';
import { stockageLocal } from '../commun/stockageLocal';
import { EnTete } from './EnTete';
import { Tiroir } from './Tiroir';
import { BarreBas, BarreContextuelle, BarreLaterale } from './Barres';
import { BanniereFormation, DialogueProtection } from '../ui/Dialogues';
import { ModaleConflitsSync } from '../ecrans/equipe/ModaleConflitsSync';
import { Accueil } from '../ecrans/accueil/Accueil';
import { Assistant } from '../ecrans/assistant/Assistant';
import { resoudreConflit } from '../equipe/paquetsSync';
import { BanniereEquipe } from '../ecrans/equipe/BanniereEquipe';
import { BannierePartage } from '../ecrans/equipe/BannierePartage';
import { indicesDeLaPage, useLiaisonEquipe } from './liaisonEquipe';
import { compterTables } from '../equipe/regles';
import { EcranPin } from '../ecrans/pin/EcranPin';
import { ModuleSansEcran } from '../ecrans/module/ModuleSansEcran';

type Chargement = 'chargement' | 'erreur' | 'pret';

const MODULES_MENU: readonly ModuleMenu[] = MODULES.map((m) => ({ id: m.id, nom: m.nom, nomCourt: m.nomCourt, icone: m.icone }));
const PREMIER_MODULE = MODULES[0].id;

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
  const { structure, comptesFiches } = useService(services.donnees);
  const etatEquipe = useService(services.clientEquipe);
  const [chargement, setChargement] = useState<Chargement>('chargement');
  const [erreurDemarrage, setErreurDemarrage] = useState('');
  const { secondaire, comptes, motif } = etatSession;
  const phase = chargement === 'pret' ? etatSession.phase : chargement;
  const [nav, setNav] = useState<EtatNavigation>(() => etatInitial(PREMIER_MODULE));
  const [modeFormation, setModeFormation] = useState(false);
  const [barreRepliee, setBarreRepliee] = useState(false);
  const fenetre = useFenetre();
  const [theme, setTheme] = useState<Theme>(() => lireTheme(stockageLocal(), null));
  const telephone = estTelephone(fenetre.largeur, fenetre.hauteur, fenetre.grossier);
  const disposition = dispositionPour(fenetre.largeur, telephone);
  const connecte = chargement === 'pret' ? compteConnecte(etatSession) : null;
  const idConnecte = connecte?.id ?? null;
  const [affichage, setAffichage] = useState<PreferencesAffichage>(() => lireAffichage(stockageLocal(), telephone, null));
  const idAppareil = useMemo(() => identifiantAppareil(stockageLocal()), []);

  const navRef = useRef(nav);
  navRef.current = nav;
  const intercepteurs = useRef(new Map<NiveauRetour, Set<() => boolean>>());
  const formationEnAttente = useRef<boolean | null>(null);
  const compterApresPremierEcran = useRef(false);

  const droits = droitsSession(etatSession);
  const utilisateur = utilisateurSession(etatSession);
  const autorise = (ecran: NomEcran): boolean => ecranDisponible(ecran) && ecranAutorise(ecran, droits, secondaire);

  // ---------- start sequence ----------
  // The menus list the screens registered: the shell draws again once they have all joined.
  const [, setEcransJoints] = useState(false);
  const attendreEcrans = (): Promise<void> => (props.ecransCharges ?? Promise.resolve()).then(() => undefined, () => undefined);
  useEffect(() => {
    void attendreEcrans().then(() => setEcransJoints(true));
  }, []);

  useEffect(() => {
    demarrer({
      ...dependancesParDefaut,
      detecterSecondaire: () => services.clientEquipe.detecter(indicesDeLaPage()),
      lireEtatPartage: () => services.partage.chargerEtat(),
    })
      .then((r: ResultatDemarrage) => {
        marquerJalon('donnees');
        services.donnees.definirStructure(r.structure);
        if (r.comptesFiches) services.donnees.definirComptes(r.comptesFiches);
        else compterApresPremierEcran.current = true;
        services.partage.remplacerInvitations(lireInvitations(r.invitations));
        // A team device whose tab kept a live session opens on its account at once.
        const compteEquipe = r.secondaire ? (services.clientEquipe.get().compte as CompteLocal | null) : null;
        services.session.demarrer(r.secondaire, r.comptes, compteEquipe ? { ...r.choix, compte: compteEquipe } : r.choix);
        const { phase: premierEcran } = services.session.get();
        if (premierEcran === 'assistant' || premierEcran === 'verrouille') setChargement('pret');
        else void attendreEcrans().then(() => setChargement('pret'));
      })
      .catch((err: unknown) => {
        setErreurDemarrage(messageErreur('Impossible d’ouvrir la base de données locale', err));
        setChargement('erreur');
      });
  }, []);

  // A start on the assistant or the PIN screen counts the records once that screen is drawn (effects
  // run after the paint): the counts are ready for the home screen, and never delay the first screen.
  useEffect(() => {
    if (chargement !== 'pret' || !compterApresPremierEcran.current) return;
    compterApresPremierEcran.current = false;
    void services.donnees.rafraichirComptes();
  }, [chargement]);

  // A team device counts the records of its snapshot; it keeps none of its own.
  const rafraichirComptes = (): void =>
    secondaire
      ? services.donnees.definirComptes(compterTables(services.clientEquipe.get().tables, MODULES))
      : void services.donnees.rafraichirComptes();
  useLiaisonEquipe(services, chargement === 'pret' && secondaire);

  // ---------- theme and display preferences follow the signed-in account and the layout ----------
  // Showing what is stored writes nothing: only the user's own choices are remembered.
  useEffect(() => {
    const t = lireTheme(stockageLocal(), idConnecte);
    setTheme(t);
    poserTheme(t);
  }, [idConnecte]);

  useEffect(() => {
    setAffichage(poserAffichage(lireAffichage(stockageLocal(), telephone, idConnecte), telephone));
  }, [idConnecte, telephone]);

  // ---------- lock ----------
  const verrouillerSession = (raison: string): void => {
    void services.session.verrouiller(raison);
    setNav((n) => ({ ...n, tiroir: null, enAttente: null }));
  };
  const verrouRef = useRef(verrouillerSession);
  verrouRef.current = verrouillerSession;

  useEffect(() => {
    if (phase !== 'ouvert' || secondaire) return;
    const surveillance = new SurveillanceInactivite((raison) => verrouRef.current(raison));
    surveillance.demarrer();
    return () => surveillance.arreter();
  }, [phase, secondaire]);

  const ouvrirSession = (c: CompteLocal, tous?: CompteLocal[]): void => {
    services.session.ouvrir(c, tous);
    setModeFormation(false);
    // Arriving on the home screen refreshes the record counts.
    setNav((n) => ({ ...etatInitial(PREMIER_MODULE), visite: n.visite + 1 }));
  };

  const terminerAssistant = async (identifiant: string, pin: string, nouvelle: Structure): Promise<void> => {
    const proprietaire = (await creerProprietaire(identifiant, pin, nouvelle)) as unknown as CompteLocal;
    services.donnees.definirStructure(nouvelle);
    ouvrirSession(proprietaire, [proprietaire]);
  };

  // ---------- navigation ----------
  useEffect(() => {
    if (nav.visite === 0) return;
    window.scrollTo(0, 0);
    if (nav.actuel.ecran === 'accueil') rafraichirComptes();
  }, [nav.visite]);

  useEffect(() => {
    // A navigation held by the leave-form dialog and then run carries its training switch with it.
    if (!nav.enAttente && formationEnAttente.current !== null) {
      if (nav.actuel.ecran === 'module') setModeFormation(formationEnAttente.current);
      formationEnAttente.current = null;
    }
  }, [nav.enAttente, nav.visite]);

  const naviguer = (demande: Demande): void => setNav((n) => demander(n, demande, autorise));

  const ouvrirModule = (moduleId: string, options?: { formation?: boolean }): void => {
    if (!moduleParId(moduleId)) return;
    if (options?.formation) formationEnAttente.current = true;
    naviguer({ type: 'module', moduleId });
  };

  const ouvrirEcran = (ecran: Exclude<NomEcran, 'module'>, options?: { reinitialiser?: boolean }): void =>
    naviguer({ type: 'ecran', ecran, reinitialiser: options?.reinitialiser });

  const demanderRetour = (): void => {
    const essayer = (niveau: NiveauRetour): boolean => {
      for (const gestionnaire of intercepteurs.current.get(niveau) ?? []) if (gestionnaire()) return true;
      return false;
    };
    setNav(routerRetour(navRef.current, essayer));
  };

  const basculerThemeCourant = (): void => {
    const t = themeInverse(theme);
    setTheme(t);
    appliquerTheme(t, stockageLocal(), idConnecte);
  };

  const verrouillerDepuisMenu = (): void => {
    // On a team member's device these controls end the network session.
    if (secondaire) void services.clientEquipe.deconnecter();
    else verrouillerSession(MOTIF_MANUEL);
  };

  const choisirEntree = (e: EntreeMenu): void => {
    const a = e.action;
    if (a.type === 'theme') {
      basculerThemeCourant();
      setNav((n) => ({ ...n, tiroir: null }));
    } else if (a.type === 'verrouiller') {
      verrouillerDepuisMenu();
    } else {
      naviguer(a);
    }
  };

  const estActive = (e: EntreeMenu): boolean => entreeActive(e, nav.actuel.ecran, nav.moduleCourant);

  const intercepterRetour = (niveau: NiveauRetour, gestionnaire: () => boolean): (() => void) => {
    const ensemble = intercepteurs.current.get(niveau) ?? new Set<() => boolean>();
    ensemble.add(gestionnaire);
    intercepteurs.current.set(niveau, ensemble);
    return () => void ensemble.delete(gestionnaire);
  };

  // A back request with conflicts pending drops the whole pending list.
  useEffect(
    () => intercepterRetour('conflit', () => {
      if (services.conflits.get().length === 0) return false;
      services.conflits.toutReporter();
      return true;
    }),
    [],
  );

  // ---------- what screens see ----------
  const session: SessionCoquille = { compte: connecte, droits, secondaire, utilisateur };
  const affichageEcrans: AffichageCoquille = {
    disposition,
    telephone,
    theme,
    basculerTheme: basculerThemeCourant,
    affichage,
    changerAffichage: (prefs) => setAffichage(appliquerAffichage(prefs, stockageLocal(), telephone, idConnecte)),
  };
  const navigation: NavigationCoquille = {
    ecran: nav.actuel.ecran,
    moduleCourant: nav.moduleCourant,
    visite: nav.visite,
    ouvrirModule,
    ouvrirEcran,
    signalerVueModule: (vue) => setNav((n) => (n.vueModule === vue ? n : { ...n, vueModule: vue })),
    signalerFormulaireModifie: (modifie) => setNav((n) => (n.formulaireModifie === modifie ? n : { ...n, formulaireModifie: modifie })),
    intercepterRetour,
  };
  const donnees: DonneesCoquille = {
    structure,
    enregistrerStructure: async (changement, message = MESSAGE_STRUCTURE_ENREGISTREE) => {
      try {
        await services.donnees.modifierStructure(changement, utilisateur);
        void services.partage.apresChangementLocal();
        return { ok: true, message };
      } catch (err) {
        return { ok: false, message: messageErreur('Enregistrement des paramètres impossible', err) };
      }
    },
    comptesFiches,
    signalerDonneesModifiees: () => {
      rafraichirComptes();
      void services.partage.apresChangementLocal();
    },
    modeFormation,
    definirModeFormation: setModeFormation,
  };

  // ---------- rendering ----------
  const classeApp = `zerpal-app zerpal-${disposition}`;

  if (phase === 'chargement') return <div class="zerpal-chargement">Chargement de {NOM_APPLICATION}...</div>;

  if (phase === 'erreur') {
    return (
      <div class={classeApp}>
        <EnTete disposition={disposition} />
        <main class="zerpal-centre">
          <div class="zerpal-message zerpal-message-erreur" role="alert">
            <span>{erreurDemarrage}</span>
          </div>
        </main>
      </div>
    );
  }

  if (phase === 'secondaire') {
    // A team member's device before its login: the header and the join-and-login screen only.
    const Connexion = ecranConnexionSecondaire();
    return (
      <ContexteServices.Provider value={services}>
        <div class={classeApp}>
          <EnTete disposition={disposition} />
          {Connexion && <Connexion />}
        </div>
      </ContexteServices.Provider>
    );
  }

  if (phase === 'assistant') {
    return (
      <div class={classeApp}>
        <EnTete disposition={disposition} logoFabricant />
        <Assistant surTerminer={terminerAssistant} />
      </div>
    );
  }

  if (phase === 'verrouille') {
    return (
      <div class={classeApp}>
        <EnTete disposition={disposition} />
        <EcranPin key={motif + comptes.length} comptes={comptes} motif={motif} surDeverrouille={ouvrirSession} />
      </div>
    );
  }

  const descripteur = ECRANS[nav.actuel.ecran];
  const barreBasVisible =
    telephone && (descripteur.barreBas === 'oui' || (descripteur.barreBas === 'liste' && nav.vueModule === 'liste'));
  const contexteMenus = { droits, secondaire, theme, modules: MODULES_MENU, disponible: ecranDisponible };
  const Ecran = nav.actuel.ecran === 'accueil' ? null : composantEcran(nav.actuel.ecran);
  const moduleAffiche = nav.actuel.ecran === 'module' ? moduleParId(nav.moduleCourant) : undefined;

  return (
    <ContexteServices.Provider value={services}>
    <ContexteSession.Provider value={session}>
    <ContexteAffichage.Provider value={affichageEcrans}>
    <ContexteNavigation.Provider value={navigation}>
    <ContexteDonnees.Provider value={donnees}>
      <div class={barreBasVisible ? classeApp : `${classeApp} zerpal-sans-barre-bas`}>
        {secondaire && <BanniereEquipe client={services.clientEquipe} />}
        {!secondaire && <BannierePartage partage={services.partage} />}
        {modeFormation && <BanniereFormation surQuitter={() => setModeFormation(false)} />}
        <EnTete
          disposition={disposition}
          actions={{
            afficherRetour: nav.actuel.ecran !== 'accueil',
            surRetour: demanderRetour,
            tiroirModulesOuvert: nav.tiroir === 'modules',
            surModules: () => setNav((n) => basculerTiroir(n, 'modules')),
            barreRepliee,
            surReplier: () => setBarreRepliee((r) => !r),
            theme,
            surTheme: basculerThemeCourant,
            afficherParametres: autorise('parametres'),
            surParametres: () => ouvrirEcran('parametres'),
            secondaire,
            identifiant: String(connecte?.identifiant ?? ''),
            surVerrouiller: verrouillerDepuisMenu,
          }}
        />
        <div class="zerpal-corps">
          {disposition !== 'telephone' && (
            <BarreLaterale
              groupes={entreesBarreLaterale(contexteMenus, disposition === 'bureau')}
              repliee={disposition === 'bureau' && barreRepliee}
              estActive={estActive}
              surChoix={choisirEntree}
            />
          )}
          <main class="zerpal-principal" id="contenu-principal">
            {telephone && descripteur.barreContextuelle && (
              <BarreContextuelle
                titre={descripteur.titre}
                avecAccueil={descripteur.accueilDansBarre}
                surRetour={demanderRetour}
                surAccueil={() => ouvrirEcran('accueil', { reinitialiser: true })}
              />
            )}
            {nav.actuel.ecran === 'accueil' ? (
              <Accueil key={nav.visite} identifiantAppareil={idAppareil} enLigne={etatEquipe.enLigne} />
            ) : Ecran ? (
              <Ecran key={nav.visite} />
            ) : moduleAffiche ? (
              <ModuleSansEcran key={nav.visite} module={moduleAffiche} />
            ) : null}
          </main>
        </div>
        {barreBasVisible && (
          <BarreBas
            modules={MODULES_MENU}
            moduleActif={nav.actuel.ecran === 'module' ? nav.moduleCourant : null}
            plusOuvert={nav.tiroir === 'plus'}
            surModule={ouvrirModule}
            surPlus={() => setNav((n) => basculerTiroir(n, 'plus'))}
          />
        )}
        {nav.tiroir === 'modules' && (
          <Tiroir
            id="drawer-modules"
            titre="Modules"
            sections={sectionsTiroirModules(contexteMenus)}
            estActive={estActive}
            surChoix={choisirEntree}
            surFermer={() => setNav((n) => ({ ...n, tiroir: null }))}
          />
        )}
        {nav.tiroir === 'plus' && (
          <Tiroir
            id="drawer-plus"
            titre="Plus"
            sections={sectionsTiroirPlus(contexteMenus)}
            estActive={estActive}
            surChoix={choisirEntree}
            surFermer={() => setNav((n) => ({ ...n, tiroir: null }))}
          />
        )}
        {nav.enAttente && (
          <DialogueProtection
            surContinuer={() => {
              formationEnAttente.current = null;
              setNav(continuerSaisie);
            }}
            surQuitter={() => setNav(quitterSansEnregistrer)}
          />
        )}
        <ModaleConflitsSync
          resoudre={secondaire
            ? (c, choix, u) => (c.source === 'wifi' ? services.clientEquipe.choisirConflit(c, choix) : resoudreConflit(c, choix, u))
            : undefined}
        />
      </div>
    </ContexteDonnees.Provider>
    </ContexteNavigation.Provider>
    </ContexteAffichage.Provider>
    </ContexteSession.Provider>
    </ContexteServices.Provider>
  );
}
