// The list's place, kept per module for the life of the page (memoire.ts): its state (search,
// filter, sort) as it changes, and its scroll when the list is left for a record or a form. Back
// on the list, the scroll comes back once the records are there.

import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import type { EtatListe } from '../../liste';
import { ecrireMemoireListe, type MemoireListe } from './memoire';

export interface Defilement {
  /** Leaving the list for a record or a form: its scroll is kept with its state. */
  quitter: () => void;
  /** The next time the list shows with its records, it goes back to the kept scroll. */
  restaurerAuRetour: () => void;
  /** Another module or mode: its own kept scroll, restored once its list shows. */
  repartir: (memoire: MemoireListe) => void;
}

/**
 * `memoireInitiale`: the module's kept state when the screen opens. `surListe`: the list is the
 * view shown. `fiches`: the records read (null before the first reading).
 */
export function useDefilement(moduleId: string, memoireInitiale: MemoireListe, etat: EtatListe, surListe: boolean, fiches: unknown): Defilement {
  const defilement = useRef(memoireInitiale.defilement);
  const aRestaurer = useRef(memoireInitiale.defilement > 0);

  useEffect(() => {
    ecrireMemoireListe(moduleId, { ...etat, defilement: defilement.current });
  }, [etat]);

  useLayoutEffect(() => {
    if (!surListe || fiches === null || !aRestaurer.current) return;
    aRestaurer.current = false;
    window.scrollTo(0, defilement.current);
  }, [surListe, fiches]);

  return {
    quitter: () => {
      if (surListe) defilement.current = window.scrollY;
      ecrireMemoireListe(moduleId, { ...etat, defilement: defilement.current });
    },
    restaurerAuRetour: () => {
      aRestaurer.current = true;
    },
    repartir: (memoire) => {
      defilement.current = memoire.defilement;
      aRestaurer.current = memoire.defilement > 0;
    },
  };
}
