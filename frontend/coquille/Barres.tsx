// The side bar (tablets and desktops), the phone bottom bar and the phone context bar.
//
// Side-bar entries carry no native tooltip: in the desktop window the system draws it over the next
// entry, where it takes the click meant for that entry. An entry whose full name is not shown in full
// (short name on tablets, two clamped lines on desktops) gets an in-page bubble instead, drawn beside
// the bar and never under the pointer.

import { Fragment } from 'preact';
import type { EntreeMenu, ModuleMenu } from './menus';
import { Icone } from '../ui/Icone';

interface PropsLaterale {
  groupes: EntreeMenu[][];
  repliee: boolean;
  estActive: (e: EntreeMenu) => boolean;
  surChoix: (e: EntreeMenu) => void;
}

export function BarreLaterale({ groupes, repliee, estActive, surChoix }: PropsLaterale) {
  return (
    <nav class={repliee ? 'zerpal-barre-laterale zerpal-replie' : 'zerpal-barre-laterale'} aria-label="Navigation principale">
      {groupes.map((groupe, i) => (
        <Fragment key={i}>
          {i > 0 && <hr />}
          {groupe.map((e) => (
            <button
              key={e.cle}
              type="button"
              class="zerpal-nav-entree"
              data-bulle={e.titre}
              aria-current={estActive(e) ? 'page' : undefined}
              data-testid={e.testid}
              onClick={() => surChoix(e)}
            >
              <Icone nom={e.icone} />
              <span class="zerpal-nav-libelle">{e.libelle}</span>
            </button>
          ))}
        </Fragment>
      ))}
    </nav>
  );
}

interface PropsBas {
  modules: readonly ModuleMenu[];
  moduleActif: string | null;
  plusOuvert: boolean;
  surModule: (id: string) => void;
  surPlus: () => void;
}

export function BarreBas({ modules, moduleActif, plusOuvert, surModule, surPlus }: PropsBas) {
  return (
    <nav class="zerpal-barre-bas" aria-label="Modules" data-testid="barre-navigation-bas">
      {modules.slice(0, 3).map((m) => (
        <button key={m.id} type="button" aria-current={moduleActif === m.id ? 'page' : undefined} title={m.nom} onClick={() => surModule(m.id)}>
          <Icone nom={m.icone} />
          <span>{m.nomCourt || m.nom}</span>
        </button>
      ))}
      <button type="button" aria-expanded={plusOuvert} aria-controls="drawer-plus" data-testid="btn-nav-plus" onClick={surPlus}>
        <Icone nom="bouton-plus" />
        <span>Plus</span>
      </button>
    </nav>
  );
}

interface PropsContexte {
  titre: string;
  avecAccueil: boolean;
  surRetour: () => void;
  surAccueil: () => void;
}

export function BarreContextuelle({ titre, avecAccueil, surRetour, surAccueil }: PropsContexte) {
  return (
    <div class="zerpal-barre-contextuelle" data-testid="barre-contextuelle-ecran">
      <button type="button" data-testid="btn-retour-contextuel" onClick={surRetour}>
        <Icone nom="chevron-gauche" />
        Retour
      </button>
      <h2>{titre}</h2>
      {avecAccueil ? (
        <button type="button" class="zerpal-droite" data-testid="btn-accueil-contextuel" onClick={surAccueil}>
          <Icone nom="accueil" taille={16} />
          Accueil
        </button>
      ) : (
        <span aria-hidden="true" />
      )}
    </div>
  );
}
