// The window as the layout sees it: its size and pointer (for the phone test), kept current on
// resizes, plus the page class that marks an on-screen keyboard as open.

import { useEffect, useState } from 'preact/hooks';
import { clavierOuvert } from './fenetre';

export interface Fenetre {
  largeur: number;
  hauteur: number;
  /** A coarse pointer (touch screen). */
  grossier: boolean;
}

function mesurerFenetre(): Fenetre {
  const grossier = typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
  return { largeur: window.innerWidth, hauteur: window.innerHeight, grossier };
}

export function useFenetre(): Fenetre {
  const [fenetre, setFenetre] = useState(mesurerFenetre);
  useEffect(() => {
    let minuterie: ReturnType<typeof setTimeout> | undefined;
    const racine = document.documentElement;
    const recalculerClavier = (): void => {
      const vv = window.visualViewport;
      const ouvert = clavierOuvert(window.innerWidth, window.innerHeight, vv ? vv.height : window.innerHeight, document.activeElement);
      racine.classList.toggle('zerpal-kb-open', ouvert);
    };
    const redimensionner = (): void => {
      const mesure = mesurerFenetre();
      // A measure equal to the last one keeps the same object: no render for nothing.
      setFenetre((avant) =>
        avant.largeur === mesure.largeur && avant.hauteur === mesure.hauteur && avant.grossier === mesure.grossier ? avant : mesure,
      );
      recalculerClavier();
    };
    const focusEntre = (): void => recalculerClavier();
    const focusSort = (): void => {
      clearTimeout(minuterie);
      minuterie = setTimeout(recalculerClavier, 40);
    };
    window.addEventListener('resize', redimensionner);
    window.addEventListener('orientationchange', redimensionner);
    window.visualViewport?.addEventListener('resize', recalculerClavier);
    document.addEventListener('focusin', focusEntre);
    document.addEventListener('focusout', focusSort);
    // The desktop window is shown once its page has loaded: the view may have taken its real
    // size between the first measure and these listeners, so measure again now.
    redimensionner();
    return () => {
      clearTimeout(minuterie);
      window.removeEventListener('resize', redimensionner);
      window.removeEventListener('orientationchange', redimensionner);
      window.visualViewport?.removeEventListener('resize', recalculerClavier);
      document.removeEventListener('focusin', focusEntre);
      document.removeEventListener('focusout', focusSort);
    };
  }, []);
  return fenetre;
}
