// The data the screens see, wired to sharing: a settings save or a change of records tells the
// sharing service (the team devices then pull), the counts come from the store or, on a team
// member's device, from its snapshot, and that device's conflicts over the network are settled
// through its client.

import { useState } from 'preact/hooks';
import { messageErreur } from '../commun/messageErreur';
import { resoudreConflit } from '../equipe/paquetsSync';
import { compterTables } from '../equipe/regles';
import { MODULES } from '../modules/registre';
import type { ServicesCoquille } from '../services';
import type { DonneesCoquille } from '../services/contextes';
import { useService } from '../services/useService';
import type { Resolveur } from '../ecrans/equipe/ModaleConflitsSync';
import { useLiaisonEquipe } from './liaisonEquipe';

export const MESSAGE_STRUCTURE_ENREGISTREE = 'Identité et préférences documentaires enregistrées.';

/** Saves the settings, then tells the sharing service; a failure comes back as a French message. */
export function enregistreurStructure(services: ServicesCoquille, utilisateur: string): DonneesCoquille['enregistrerStructure'] {
  return async (changement, message = MESSAGE_STRUCTURE_ENREGISTREE) => {
    try {
      await services.donnees.modifierStructure(changement, utilisateur);
      void services.partage.apresChangementLocal();
      return { ok: true, message };
    } catch (err) {
      return { ok: false, message: messageErreur('Enregistrement des paramètres impossible', err) };
    }
  };
}

/** A team device counts the records of its snapshot; it keeps none of its own. */
export function rafraichisseurComptes(services: ServicesCoquille, secondaire: boolean): () => void {
  return () =>
    secondaire
      ? services.donnees.definirComptes(compterTables(services.clientEquipe.get().tables, MODULES))
      : void services.donnees.rafraichirComptes();
}

/** On a team device a conflict met over the network is settled by the main device; a package's one here. */
export function resolveurConflits(services: ServicesCoquille, secondaire: boolean): Resolveur | undefined {
  if (!secondaire) return undefined;
  return (c, choix, utilisateur) =>
    c.source === 'wifi' ? services.clientEquipe.choisirConflit(c, choix) : resoudreConflit(c, choix, utilisateur);
}

export interface DonneesCadre {
  donnees: DonneesCoquille;
  rafraichirComptes: () => void;
  resoudreConflit: Resolveur | undefined;
}

/** `lierEquipe`: a team device's session is up; its client then feeds the session and the data. */
export function useDonneesCoquille(services: ServicesCoquille, secondaire: boolean, utilisateur: string, lierEquipe: boolean): DonneesCadre {
  const { structure, comptesFiches } = useService(services.donnees);
  const [modeFormation, setModeFormation] = useState(false);
  useLiaisonEquipe(services, lierEquipe);
  const rafraichirComptes = rafraichisseurComptes(services, secondaire);
  return {
    donnees: {
      structure,
      enregistrerStructure: enregistreurStructure(services, utilisateur),
      comptesFiches,
      signalerDonneesModifiees: () => {
        rafraichirComptes();
        void services.partage.apresChangementLocal();
      },
      modeFormation,
      definirModeFormation: setModeFormation,
    },
    rafraichirComptes,
    resoudreConflit: resolveurConflits(services, secondaire),
  };
}
