// The "Modules" and "Plus" drawers: sections of navigation entries over a veil. Escape, the veil
// and any choice close them.

import { useEffect, useRef } from 'preact/hooks';
import type { EntreeMenu, SectionMenu } from './menus';
import { Icone } from '../ui/Icone';

interface Props {
  id: 'drawer-modules' | 'drawer-plus';
  titre: string;
  sections: SectionMenu[];
  estActive: (e: EntreeMenu) => boolean;
  surChoix: (e: EntreeMenu) => void;
  surFermer: () => void;
}

export function Tiroir({ id, titre, sections, estActive, surChoix, surFermer }: Props) {
  const ref = useRef<HTMLElement>(null);
  useEffect(() => {
    const premier = ref.current?.querySelector<HTMLButtonElement>('button');
    premier?.focus();
    const touche = (e: KeyboardEvent): void => {
      if (e.key === 'Escape') surFermer();
    };
    window.addEventListener('keydown', touche);
    return () => window.removeEventListener('keydown', touche);
  }, []);
  return (
    <>
      <div class="zerpal-voile" aria-hidden="true" onClick={surFermer} />
      <nav
        ref={ref}
        id={id}
        class={`zerpal-tiroir ${id === 'drawer-modules' ? 'zerpal-tiroir-modules' : 'zerpal-tiroir-plus'}`}
        aria-label={titre}
        data-testid={id}
      >
        {sections.map((s) => (
          <section key={s.titre} aria-label={s.titre}>
            <h2 class="zerpal-tiroir-section">{s.titre}</h2>
            <ul>
              {s.entrees.map((e) => (
                <li key={e.cle}>
                  <button
                    type="button"
                    class={e.destructif ? 'zerpal-nav-entree zerpal-destructif' : 'zerpal-nav-entree'}
                    aria-current={estActive(e) ? 'page' : undefined}
                    data-testid={e.testid}
                    onClick={() => surChoix(e)}
                  >
                    <Icone nom={e.icone} />
                    {e.surtitre ? (
                      <span class="zerpal-nav-textes">
                        <span>{e.surtitre}</span>
                        <span class="zerpal-nav-libelle zerpal-nom-secondaire">{e.libelle}</span>
                      </span>
                    ) : (
                      <span class="zerpal-nav-libelle">{e.libelle}</span>
                    )}
                  </button>
                </li>
              ))}
            </ul>
          </section>
        ))}
      </nav>
    </>
  );
}
