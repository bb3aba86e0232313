// The display the screens are drawn with: the layout from the window, the theme and the form
// display preferences, both following the signed-in account and the layout. Showing what is stored
// writes nothing: only the user's own choices are remembered.

import { useEffect, useState } from 'preact/hooks';
import { stockageLocal } from '../commun/stockageLocal';
import { appliquerAffichage, lireAffichage, poserAffichage, type PreferencesAffichage } from '../services/affichage';
import type { AffichageCoquille } from '../services/contextes';
import { dispositionPour, estTelephone } from '../services/disposition';
import { appliquerTheme, lireTheme, poserTheme, themeInverse, type Theme } from '../services/theme';
import { useFenetre } from './useFenetre';

export function useAffichageCoquille(idConnecte: string | null): AffichageCoquille {
  const fenetre = useFenetre();
  const telephone = estTelephone(fenetre.largeur, fenetre.hauteur, fenetre.grossier);
  const [theme, setTheme] = useState<Theme>(() => lireTheme(stockageLocal(), null));
  const [affichage, setAffichage] = useState<PreferencesAffichage>(() => lireAffichage(stockageLocal(), telephone, null));

  useEffect(() => {
    const t = lireTheme(stockageLocal(), idConnecte);
    setTheme(t);
    poserTheme(t);
  }, [idConnecte]);

  useEffect(() => {
    setAffichage(poserAffichage(lireAffichage(stockageLocal(), telephone, idConnecte), telephone));
  }, [idConnecte, telephone]);

  return {
    disposition: dispositionPour(fenetre.largeur, telephone),
    telephone,
    theme,
    basculerTheme: () => {
      const t = themeInverse(theme);
      setTheme(t);
      appliquerTheme(t, stockageLocal(), idConnecte);
    },
    affichage,
    changerAffichage: (prefs) => setAffichage(appliquerAffichage(prefs, stockageLocal(), telephone, idConnecte)),
  };
}
