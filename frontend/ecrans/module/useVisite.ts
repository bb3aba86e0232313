// The module screen's visit: a number raised on a change of module or mode and when the screen
// goes. An action reports only to the visit it started in, so no message outlives the screen it
// belongs to.

import { useEffect, useRef } from 'preact/hooks';

/** The visit number; `surNouvelleVisite` runs on each change of `cles` after the first render. */
export function useVisite(cles: readonly unknown[], surNouvelleVisite: () => void): { readonly current: number } {
  const visite = useRef(0);
  const premierPassage = useRef(true);
  useEffect(() => {
    if (premierPassage.current) {
      premierPassage.current = false;
      return;
    }
    visite.current++;
    surNouvelleVisite();
  }, cles);
  useEffect(() => () => void visite.current++, []);
  return visite;
}
