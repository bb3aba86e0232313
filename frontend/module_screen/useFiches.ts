// The module screen's records: read on opening, on a change of module or training mode and
// whenever fresh data arrives from elsewhere; a module opened before shows its last records
// at once while they are read again.

import { useEffect, useRef, useState } from 'preact/hooks';
import type { DefinitionModule, Fiche } from '../modules/types';
import { fichesEnCache, mettreEnCache } from './cache';
import type { AccesFiches } from './ecriture';
import { fichesAffichees, memesFiches } from './liste';
import { preparerEnTacheDeFond } from './listePreparee';

export interface FichesModule {
  /** null while the table is first read. */
  fiches: Fiche[] | null;
  chargeEnCours: boolean;
  /** Reads the table again; resolves once the list shows what was read. */
  charger: () => Promise<void>;
}

export function useFiches(
  module: DefinitionModule,
  formation: boolean,
  acces: AccesFiches,
  versionDonnees: unknown,
  surLues: (fiches: readonly Fiche[]) => void,
  surErreur: (texte: string) => void,
): FichesModule {
  const [fiches, setFiches] = useState<Fiche[] | null>(() => fichesEnCache(module.table, formation));
  const [chargeEnCours, setChargeEnCours] = useState(true);
  const chargementNo = useRef(0);
  // The list on screen. Its search texts and sort keys are prepared in idle time while it stays
  // there: from the moment a list kept from before is shown, since a fresh read that finds the
  // same records keeps it.
  const montree = useRef<Fiche[] | null>(null);
  const montrer = (liste: Fiche[] | null) => {
    montree.current = liste;
    setFiches(liste);
    if (liste) preparerEnTacheDeFond(courant.current.module, liste, () => montree.current === liste);
  };
  // A reading started by an action that ends after a change of module reads the current one.
  const courant = useRef({ module, formation, surLues, surErreur, acces });
  courant.current = { module, formation, surLues, surErreur, acces };

  const charger = async (): Promise<void> => {
    // Only the latest reading is shown: an older one answering late is dropped.
    const no = ++chargementNo.current;
    const { module, formation, acces } = courant.current;
    setChargeEnCours(true);
    try {
      const toutes = await acces.lister();
      if (no !== chargementNo.current) return;
      const lues = fichesAffichees(toutes, formation);
      // Unchanged records keep the list as it is (no re-sort, search texts kept).
      const precedentes = fichesEnCache(module.table, formation);
      const affichees = precedentes && memesFiches(precedentes, lues) ? precedentes : lues;
      mettreEnCache(module.table, formation, affichees);
      montrer(affichees);
      setChargeEnCours(false);
      courant.current.surLues(affichees);
    } catch (e) {
      if (no !== chargementNo.current) return;
      setChargeEnCours(false);
      setFiches((f) => f ?? []);
      courant.current.surErreur(`Lecture des données impossible : ${e instanceof Error ? e.message : String(e)}`);
    }
  };

  useEffect(() => {
    montrer(fichesEnCache(module.table, formation));
    void charger();
  }, [module.id, formation]);

  const versionVue = useRef(versionDonnees);
  useEffect(() => {
    if (versionVue.current === versionDonnees) return;
    versionVue.current = versionDonnees;
    void charger();
  }, [versionDonnees]);

  // A reading still under way when the screen goes is dropped.
  useEffect(
    () => () => {
      ++chargementNo.current;
      montree.current = null;
    },
    [],
  );

  return { fiches, chargeEnCours, charger };
}
