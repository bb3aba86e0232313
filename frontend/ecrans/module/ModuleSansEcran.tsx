// What the main area shows for a module while no module screen is registered with the shell:
// the module's identity and its record count, so that navigation between modules stays visible.

import type { DefinitionModule } from '../../modules/types';
import { useDonnees } from '../../services/contextes';
import { Icone } from '../../ui/Icone';

export function ModuleSansEcran({ module }: { module: DefinitionModule }) {
  const { comptesFiches } = useDonnees();
  const nombre = comptesFiches[module.id] ?? 0;
  return (
    <div class="zerpal-ecran" data-testid={`module-${module.id}`}>
      <section class="zerpal-card">
        <h1 class="zerpal-titre-carte" style={{ fontSize: '1.2rem' }}>
          <Icone nom={module.icone} taille={22} />
          {module.nom}
        </h1>
        <p class="zerpal-texte-doux" style={{ margin: 0 }}>
          {nombre} {nombre > 1 ? 'enregistrements' : 'enregistrement'} · {module.documents[0]?.nom ?? module.objetCentral}
        </p>
      </section>
    </div>
  );
}
