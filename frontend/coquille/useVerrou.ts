// Signing in and locking on the main device: the PIN screen and the assistant open a session on
// the home screen, inactivity and the lock button close it. On a team member's device the lock
// button ends the network session instead, and the inactivity watch is the client's own.

import { useEffect, useRef } from 'preact/hooks';
import type { Structure } from '../documents/structure';
import { creerProprietaire } from '../stockage/proprietaire';
import { MOTIF_MANUEL } from '../securite/verrou';
import { SurveillanceInactivite } from '../securite/verrouInactivite';
import type { ServicesCoquille } from '../services';
import type { CompteLocal } from '../services/session';

export interface OptionsVerrou {
  ouvert: boolean;
  secondaire: boolean;
  /** A lock closes the drawers and drops a held navigation. */
  surVerrou: () => void;
  /** A sign-in starts again from the home screen, out of training. */
  surOuverture: () => void;
}

export interface Verrou {
  ouvrirSession: (compte: CompteLocal, tous?: CompteLocal[]) => void;
  terminerAssistant: (identifiant: string, pin: string, structure: Structure) => Promise<void>;
  /** The header's and the menus' lock control. */
  verrouillerDepuisMenu: () => void;
}

export function useVerrou(services: ServicesCoquille, o: OptionsVerrou): Verrou {
  const verrouiller = (raison: string): void => {
    void services.session.verrouiller(raison);
    o.surVerrou();
  };
  const verrouRef = useRef(verrouiller);
  verrouRef.current = verrouiller;

  useEffect(() => {
    if (!o.ouvert || o.secondaire) return;
    const surveillance = new SurveillanceInactivite((raison) => verrouRef.current(raison));
    surveillance.demarrer();
    return () => surveillance.arreter();
  }, [o.ouvert, o.secondaire]);

  const ouvrirSession = (compte: CompteLocal, tous?: CompteLocal[]): void => {
    services.session.ouvrir(compte, tous);
    o.surOuverture();
  };

  return {
    ouvrirSession,
    terminerAssistant: async (identifiant, pin, structure) => {
      const proprietaire = (await creerProprietaire(identifiant, pin, structure)) as unknown as CompteLocal;
      services.donnees.definirStructure(structure);
      ouvrirSession(proprietaire, [proprietaire]);
    },
    verrouillerDepuisMenu: () => {
      if (o.secondaire) void services.clientEquipe.deconnecter();
      else verrouiller(MOTIF_MANUEL);
    },
  };
}
