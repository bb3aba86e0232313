// The sticky header: navigation buttons on the left, logo and application name, then the theme,
// settings and lock buttons. Before any sign-in it shows only the logo and the name.

import { useLayoutEffect, useRef } from 'preact/hooks';
import { NOM_APPLICATION } from '../commun/constantes';
import { ajusterTitre } from './fenetre';
import type { Disposition } from '../services/disposition';
import { Icone } from '../ui/Icone';

export interface ActionsEnTete {
  afficherRetour: boolean;
  surRetour: () => void;
  tiroirModulesOuvert: boolean;
  surModules: () => void;
  barreRepliee: boolean;
  surReplier: () => void;
  theme: 'clair' | 'sombre';
  surTheme: () => void;
  afficherParametres: boolean;
  surParametres: () => void;
  secondaire: boolean;
  identifiant: string;
  surVerrouiller: () => void;
}

interface Props {
  disposition: Disposition;
  /** Shown beside the application icon on the first-run assistant, on desktops. */
  logoFabricant?: boolean;
  actions?: ActionsEnTete;
}

function TitreAjuste({ telephone }: { telephone: boolean }) {
  const ref = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const titre = ref.current;
    if (!titre) return;
    const remettre = (): void => {
      titre.style.fontSize = '';
      titre.style.letterSpacing = '';
    };
    if (!telephone) {
      remettre();
      return;
    }
    const ajuster = (): void => {
      const boite = titre.clientWidth;
      const r = ajusterTitre(({ taillePx, espacementEm }) => {
        titre.style.fontSize = `${taillePx}px`;
        titre.style.letterSpacing = espacementEm === 0 ? 'normal' : `${espacementEm}em`;
        return titre.scrollWidth;
      }, boite);
      titre.style.fontSize = `${r.taillePx}px`;
      titre.style.letterSpacing = r.espacementEm === 0 ? 'normal' : `${r.espacementEm}em`;
    };
    ajuster();
    window.addEventListener('resize', ajuster);
    window.addEventListener('orientationchange', ajuster);
    return () => {
      window.removeEventListener('resize', ajuster);
      window.removeEventListener('orientationchange', ajuster);
      remettre();
    };
  }, [telephone]);
  return (
    <span ref={ref} class="zerpal-entete-titre" data-testid="titre-app-header">
      {NOM_APPLICATION}
    </span>
  );
}

export function EnTete({ disposition, logoFabricant, actions: a }: Props) {
  const telephone = disposition === 'telephone';
  return (
    <header class="zerpal-entete">
      {a && a.afficherRetour && disposition === 'tablette' && (
        <button type="button" class="zerpal-bouton-icone zerpal-carre" aria-label="Retour" title="Retour" data-testid="btn-retour-header" onClick={a.surRetour}>
          <Icone nom="chevron-gauche" />
        </button>
      )}
      {a && disposition !== 'bureau' && (
        <button
          type="button"
          class="zerpal-bouton-icone zerpal-bouton-menu"
          aria-label="Modules"
          aria-expanded={a.tiroirModulesOuvert}
          aria-controls="drawer-modules"
          data-testid="bouton-menu-mobile"
          onClick={a.surModules}
        >
          <Icone nom="menu" />
          {!telephone && <span>Modules</span>}
        </button>
      )}
      {a && disposition === 'bureau' && (
        <button type="button" class="zerpal-bouton-icone" aria-expanded={!a.barreRepliee} onClick={a.surReplier}>
          <Icone nom={a.barreRepliee ? 'panneau-deplier' : 'panneau-replier'} />
          <span>{a.barreRepliee ? 'Afficher menu' : 'Masquer menu'}</span>
        </button>
      )}
      <div class="zerpal-entete-marque">
        <img class="zerpal-entete-logo" src="favicon.svg" alt="" data-testid="logo-app-hdr" />
        {logoFabricant && disposition === 'bureau' && (
          <img class="zerpal-entete-fabricant" src="medias/logos/logo-lumivane-hdr.svg" alt="ZERPAL" />
        )}
        <TitreAjuste telephone={telephone} />
      </div>
      {a && (
        <div class="zerpal-entete-actions">
          {!telephone && (
            <button type="button" class="zerpal-bouton-icone zerpal-carre" aria-label="Changer de thème" title="Changer de thème" data-testid="bouton-theme" onClick={a.surTheme}>
              <Icone nom={a.theme === 'sombre' ? 'mode-clair' : 'mode-sombre'} />
            </button>
          )}
          {!telephone && a.afficherParametres && (
            <button type="button" class="zerpal-bouton-icone zerpal-carre" aria-label="Paramètres" title="Paramètres" data-testid="bouton-parametres" onClick={a.surParametres}>
              <Icone nom="parametres" />
            </button>
          )}
          <button
            type="button"
            class="zerpal-bouton-icone zerpal-carre zerpal-bouton-verrou"
            aria-label={a.secondaire ? 'Déconnecter la session Wi-Fi' : 'Verrouiller la session'}
            title={a.secondaire ? `Déconnexion (${a.identifiant})` : `Verrouiller (${a.identifiant})`}
            data-testid="bouton-verrouiller"
            onClick={a.surVerrouiller}
          >
            <Icone nom="cadenas" />
          </button>
        </div>
      )}
    </header>
  );
}
