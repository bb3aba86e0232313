// The frame of an open session: the status banners, the header, the side bar (tablets and
// desktops), the main area with the phone context bar and the current screen, and the phone
// bottom bar. The dialogs drawn over all of it are in Surcouches.tsx.

import type { ComponentChildren } from 'preact';
import { moduleParId } from '../modules/registre';
import type { ServicesCoquille } from '../services';
import type { AffichageCoquille, NavigationCoquille } from '../services/contextes';
import { ECRANS, type EtatNavigation, type Tiroir } from '../services/navigation';
import { useService } from '../services/useService';
import { BanniereFormation } from '../ui/Dialogues';
import { Accueil } from '../ecrans/accueil/Accueil';
import { BanniereEquipe } from '../ecrans/equipe/BanniereEquipe';
import { BannierePartage } from '../ecrans/equipe/BannierePartage';
import { ModuleSansEcran } from '../ecrans/module/ModuleSansEcran';
import { BarreBas, BarreContextuelle, BarreLaterale } from './Barres';
import { composantEcran, ecranDisponible } from './ecrans';
import { EnTete } from './EnTete';
import { entreesBarreLaterale, type MenusCadre } from './menus';

interface Props {
  services: ServicesCoquille;
  secondaire: boolean;
  affichage: AffichageCoquille;
  nav: EtatNavigation;
  navigation: NavigationCoquille;
  menus: MenusCadre;
  modeFormation: boolean;
  surQuitterFormation: () => void;
  demanderRetour: () => void;
  basculerTiroir: (tiroir: Exclude<Tiroir, null>) => void;
  barreRepliee: boolean;
  surReplier: () => void;
  /** The signed-in login, shown beside the lock button. */
  identifiant: string;
  afficherParametres: boolean;
  surVerrouiller: () => void;
  identifiantAppareil: string;
  /** Drawn over the frame: drawers and dialogs. */
  children?: ComponentChildren;
}

/** Phones show the bottom bar on the screens that ask for it, and in the module's list view. */
export function barreBasVisible(telephone: boolean, nav: EtatNavigation): boolean {
  const { barreBas } = ECRANS[nav.actuel.ecran];
  return telephone && (barreBas === 'oui' || (barreBas === 'liste' && nav.vueModule === 'liste'));
}

function EcranCourant({ p }: { p: Props }) {
  const { nav } = p;
  const etatEquipe = useService(p.services.clientEquipe);
  if (nav.actuel.ecran === 'accueil') {
    return <Accueil key={nav.visite} identifiantAppareil={p.identifiantAppareil} enLigne={etatEquipe.enLigne} aideDisponible={ecranDisponible('aide')} />;
  }
  const Ecran = composantEcran(nav.actuel.ecran);
  if (Ecran) return <Ecran key={nav.visite} />;
  const module = nav.actuel.ecran === 'module' ? moduleParId(nav.moduleCourant) : undefined;
  return module ? <ModuleSansEcran key={nav.visite} module={module} /> : null;
}

export function Cadre(p: Props) {
  const { affichage: a, nav, navigation } = p;
  const descripteur = ECRANS[nav.actuel.ecran];
  const avecBarreBas = barreBasVisible(a.telephone, nav);
  const classe = `zerpal-app zerpal-${a.disposition}`;
  return (
    <div class={avecBarreBas ? classe : `${classe} zerpal-sans-barre-bas`}>
      {p.secondaire && <BanniereEquipe client={p.services.clientEquipe} />}
      {!p.secondaire && <BannierePartage partage={p.services.partage} />}
      {p.modeFormation && <BanniereFormation surQuitter={p.surQuitterFormation} />}
      <EnTete
        disposition={a.disposition}
        actions={{
          afficherRetour: nav.actuel.ecran !== 'accueil',
          surRetour: p.demanderRetour,
          tiroirModulesOuvert: nav.tiroir === 'modules',
          surModules: () => p.basculerTiroir('modules'),
          barreRepliee: p.barreRepliee,
          surReplier: p.surReplier,
          theme: a.theme,
          surTheme: a.basculerTheme,
          afficherParametres: p.afficherParametres,
          surParametres: () => navigation.ouvrirEcran('parametres'),
          secondaire: p.secondaire,
          identifiant: p.identifiant,
          surVerrouiller: p.surVerrouiller,
        }}
      />
      <div class="zerpal-corps">
        {a.disposition !== 'telephone' && (
          <BarreLaterale
            groupes={entreesBarreLaterale(p.menus.contexte, a.disposition === 'bureau')}
            repliee={a.disposition === 'bureau' && p.barreRepliee}
            estActive={p.menus.estActive}
            surChoix={p.menus.surChoix}
          />
        )}
        <main class="zerpal-principal" id="contenu-principal">
          {a.telephone && descripteur.barreContextuelle && (
            <BarreContextuelle
              titre={descripteur.titre}
              avecAccueil={descripteur.accueilDansBarre}
              surRetour={p.demanderRetour}
              surAccueil={() => navigation.ouvrirEcran('accueil', { reinitialiser: true })}
            />
          )}
          <EcranCourant p={p} />
        </main>
      </div>
      {avecBarreBas && (
        <BarreBas
          modules={p.menus.contexte.modules}
          moduleActif={nav.actuel.ecran === 'module' ? nav.moduleCourant : null}
          plusOuvert={nav.tiroir === 'plus'}
          surModule={(id) => navigation.ouvrirModule(id)}
          surPlus={() => p.basculerTiroir('plus')}
        />
      )}
      {p.children}
    </div>
  );
}
