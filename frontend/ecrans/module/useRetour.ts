// Back requests and Escape in the module screen. The shell hands every back request to the
// screen first (an open calendar before anything else); the screen consumes it when it closes
// something. Escape closes only the screen's own dialogs and panels, never the form or sheet.

import { useEffect, useRef } from 'preact/hooks';
import { fermerCalendrier } from './SaisieDate';

export type IntercepterRetour = (niveau: 'module' | 'calendrier', gestionnaire: () => boolean) => () => void;

/**
 * `gererRetour` answers whether it consumed the request; `panneauOuvert` tells whether Escape
 * has something of the screen's own to close. Both are read at the time of the key or request.
 */
export function useRetour(
  intercepterRetour: IntercepterRetour | undefined,
  gererRetour: () => boolean,
  panneauOuvert: () => boolean,
): void {
  const courant = useRef({ gererRetour, panneauOuvert });
  courant.current = { gererRetour, panneauOuvert };

  useEffect(() => {
    const surTouche = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      if (!courant.current.panneauOuvert()) return;
      e.preventDefault();
      courant.current.gererRetour();
    };
    document.addEventListener('keydown', surTouche);
    return () => document.removeEventListener('keydown', surTouche);
  }, []);

  useEffect(() => {
    if (!intercepterRetour) return;
    const retraits = [
      intercepterRetour('module', () => courant.current.gererRetour()),
      intercepterRetour('calendrier', fermerCalendrier),
    ];
    return () => retraits.forEach((f) => f());
  }, []);
}
