// Where a team member's device meets the shell: the signs the page carries, and the hook that
// turns the client's session into the shell's (account and phase, settings, record counts) and
// feeds it the user's activity and the page's visibility.

import { useEffect } from 'preact/hooks';
import { hoteDisponible } from '../hote';
import { MODULES } from '../modules/registre';
import type { CompteLocal } from '../services/session';
import type { ServicesCoquille } from '../services';
import { fusionnerStructure } from '../documents/structure';
import type { EtatClientEquipe } from '../equipe/clientEquipe';
import { compterTables, indicesDepuisAdresse, type IndicesPage } from '../equipe/regles';

export function indicesDeLaPage(): IndicesPage {
  const marqueur = document.querySelector('meta[name="zerpal-wifi-host"]') !== null;
  return indicesDepuisAdresse(location.pathname, location.search, hoteDisponible(), marqueur);
}

/** The shell's account for the client's state: the session opens with it, closes without it. */
export function appliquerSessionEquipe(services: ServicesCoquille, e: EtatClientEquipe): void {
  services.session.demarrer(true, [], { compte: (e.compte as CompteLocal | null) ?? null, verrouille: false, motif: '' });
}

export function useLiaisonEquipe(services: ServicesCoquille, secondaire: boolean): void {
  useEffect(() => {
    if (!secondaire) return;
    const client = services.clientEquipe;
    let precedent = client.get();
    const suivre = (): void => {
      const e = client.get();
      if (e.compte !== precedent.compte) appliquerSessionEquipe(services, e);
      if (e.structure !== precedent.structure) services.donnees.definirStructure(fusionnerStructure(e.structure));
      if (e.tables !== precedent.tables) services.donnees.definirComptes(compterTables(e.tables, MODULES));
      precedent = e;
    };
    const e = client.get();
    if (e.structure) services.donnees.definirStructure(fusionnerStructure(e.structure));
    services.donnees.definirComptes(compterTables(e.tables, MODULES));
    const desabonner = client.subscribe(suivre);
    const activite = (): void => client.signalerActivite();
    const visibilite = (): void => client.signalerVisibilite(document.visibilityState === 'hidden');
    window.addEventListener('pointerdown', activite, true);
    window.addEventListener('keydown', activite, true);
    document.addEventListener('visibilitychange', visibilite);
    return () => {
      desabonner();
      window.removeEventListener('pointerdown', activite, true);
      window.removeEventListener('keydown', activite, true);
      document.removeEventListener('visibilitychange', visibilite);
    };
  }, [secondaire]);
}
