// The start sequence as the frame runs it: read what the first screen needs, hand it to the
// services, then show that screen; the screens that load beside the first one are awaited only
// when that screen needs them.

import { useEffect, useRef, useState } from 'preact/hooks';
import { marquerJalon } from '../commun/jalons';
import { messageErreur } from '../commun/messageErreur';
import { lireInvitations } from '../equipe/invitation';
import type { ServicesCoquille } from '../services';
import type { CompteLocal } from '../services/session';
import { demarrer, dependancesParDefaut, type ResultatDemarrage } from './demarrage';
import { indicesDeLaPage } from './liaisonEquipe';

export type Chargement = 'chargement' | 'erreur' | 'pret';

export interface SuiteDemarrage {
  /** The first screen is the assistant or the PIN screen: it needs none of the screens still loading. */
  sansAttendreEcrans: boolean;
  /** The record counts were left for later (a start that does not open on the home screen). */
  compterApresPremierEcran: boolean;
}

/** Hands what the start read to the services and says what the frame does next. */
export function appliquerDemarrage(services: ServicesCoquille, r: ResultatDemarrage): SuiteDemarrage {
  services.donnees.definirStructure(r.structure);
  if (r.comptesFiches) services.donnees.definirComptes(r.comptesFiches);
  services.partage.remplacerInvitations(lireInvitations(r.invitations));
  // A team device whose tab kept a live session opens on its account at once.
  const compteEquipe = r.secondaire ? (services.clientEquipe.get().compte as CompteLocal | null) : null;
  services.session.demarrer(r.secondaire, r.comptes, compteEquipe ? { ...r.choix, compte: compteEquipe } : r.choix);
  const { phase } = services.session.get();
  return { sansAttendreEcrans: phase === 'assistant' || phase === 'verrouille', compterApresPremierEcran: !r.comptesFiches };
}

/**
 * Runs the start once. `ecransCharges` is the loading of the screens that join the shell beside
 * the first screen; the menus list the screens registered, so the frame draws again once they
 * have all joined.
 */
export function useDemarrage(services: ServicesCoquille, ecransCharges?: Promise<unknown>): { chargement: Chargement; erreur: string } {
  const [chargement, setChargement] = useState<Chargement>('chargement');
  const [erreur, setErreur] = useState('');
  const compterApres = useRef(false);
  const [, setEcransJoints] = useState(false);

  useEffect(() => {
    const ecrans = (ecransCharges ?? Promise.resolve()).then(() => undefined, () => undefined);
    void ecrans.then(() => setEcransJoints(true));
    demarrer({
      ...dependancesParDefaut,
      detecterSecondaire: () => services.clientEquipe.detecter(indicesDeLaPage()),
      lireEtatPartage: () => services.partage.chargerEtat(),
    })
      .then((r) => {
        marquerJalon('donnees');
        const suite = appliquerDemarrage(services, r);
        compterApres.current = suite.compterApresPremierEcran;
        if (suite.sansAttendreEcrans) setChargement('pret');
        else void ecrans.then(() => setChargement('pret'));
      })
      .catch((err: unknown) => {
        setErreur(messageErreur('Impossible d’ouvrir la base de données locale', err));
        setChargement('erreur');
      });
  }, []);

  // A start on the assistant or the PIN screen counts the records once that screen is drawn (effects
  // run after the paint): the counts are ready for the home screen, and never delay the first screen.
  useEffect(() => {
    if (chargement !== 'pret' || !compterApres.current) return;
    compterApres.current = false;
    void services.donnees.rafraichirComptes();
  }, [chargement]);

  return { chargement, erreur };
}
