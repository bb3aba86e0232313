// What is drawn over every screen of an open session: the "Modules" and "Plus" drawers, the
// leave-form dialog while a navigation is held, and the conflict dialog while conflicts are
// pending (a back request then drops the whole pending list).

import { useEffect } from 'preact/hooks';
import type { ServicesCoquille } from '../services';
import type { NavigationCoquille } from '../services/contextes';
import type { EtatNavigation } from '../services/navigation';
import { DialogueProtection } from '../ui/Dialogues';
import { ModaleConflitsSync, type Resolveur } from '../ecrans/equipe/ModaleConflitsSync';
import { sectionsTiroirModules, sectionsTiroirPlus, type MenusCadre } from './menus';
import { Tiroir } from './Tiroir';

interface Props {
  services: ServicesCoquille;
  nav: EtatNavigation;
  intercepterRetour: NavigationCoquille['intercepterRetour'];
  menus: MenusCadre;
  fermerTiroir: () => void;
  continuerSaisie: () => void;
  quitterSansEnregistrer: () => void;
  resoudreConflit: Resolveur | undefined;
}

export function Surcouches(p: Props) {
  useEffect(
    () => p.intercepterRetour('conflit', () => {
      if (p.services.conflits.get().length === 0) return false;
      p.services.conflits.toutReporter();
      return true;
    }),
    [],
  );

  const tiroir = (id: 'drawer-modules' | 'drawer-plus', titre: string, sections: typeof sectionsTiroirPlus) => (
    <Tiroir
      id={id}
      titre={titre}
      sections={sections(p.menus.contexte)}
      estActive={p.menus.estActive}
      surChoix={p.menus.surChoix}
      surFermer={p.fermerTiroir}
    />
  );

  return (
    <>
      {p.nav.tiroir === 'modules' && tiroir('drawer-modules', 'Modules', sectionsTiroirModules)}
      {p.nav.tiroir === 'plus' && tiroir('drawer-plus', 'Plus', sectionsTiroirPlus)}
      {p.nav.enAttente && <DialogueProtection surContinuer={p.continuerSaisie} surQuitter={p.quitterSansEnregistrer} />}
      <ModaleConflitsSync resoudre={p.resoudreConflit} />
    </>
  );
}
