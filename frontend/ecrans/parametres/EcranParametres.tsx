// The settings screen: the studio's identity, the visuals printed on A4 documents, the default
// orientations, and the display of forms with the example tools. A column of cards.

import { useState } from 'preact/hooks';
import { useAffichage } from '../../services/contextes';
import { Icone } from '../../ui/Icone';
import { CarteAffichage } from './CarteAffichage';
import { CarteIdentite } from './CarteIdentite';
import { CarteOrientation } from './CarteOrientation';
import { CarteVisuels } from './CarteVisuels';
import type { Annonce } from './annonce';

const ANCRES = [
  { id: 'parametres-identite', libelle: 'Identité' },
  { id: 'parametres-visuels', libelle: 'Visuels A4' },
  { id: 'parametres-orientation', libelle: 'Orientation' },
  { id: 'parametres-affichage', libelle: 'Affichage' },
];

export function EcranParametres() {
  const { telephone } = useAffichage();
  const [annonce, setAnnonce] = useState<Annonce | null>(null);
  // Raised by a restore: the identity form starts again from the restored settings, so a later
  // save cannot write back the settings it held before.
  const [generation, setGeneration] = useState(0);
  const annoncer = (a: Annonce): void => {
    setAnnonce(a);
  };

  return (
    <div class="zerpal-ecran" data-testid="ecran-parametres">
      <h1 class="zerpal-titre-ecran zerpal-hide-phone">Paramètres</h1>
      {telephone && (
        <nav class="zerpal-onglets-ancres" aria-label="Sections des paramètres">
          {ANCRES.map((a) => (
            <a
              key={a.id}
              href={`#${a.id}`}
              onClick={(e) => {
                e.preventDefault();
                document.getElementById(a.id)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
              }}
            >
              {a.libelle}
            </a>
          ))}
        </nav>
      )}
      {annonce && (
        <div class={`zerpal-message ${annonce.erreur ? 'zerpal-message-erreur' : 'zerpal-message-succes'}`} role="status" data-testid="message-parametres">
          <span>{annonce.texte}</span>
          <button type="button" class="zerpal-bouton zerpal-bouton-discret" style={{ minHeight: '32px', padding: '0 8px' }} onClick={() => setAnnonce(null)}>
            <Icone nom="fermer" taille={16} />
            Fermer
          </button>
        </div>
      )}
      <CarteIdentite key={generation} annoncer={annoncer} />
      <CarteVisuels annoncer={annoncer} />
      <CarteOrientation annoncer={annoncer} />
      <CarteAffichage annoncer={annoncer} surRestauration={() => setGeneration((g) => g + 1)} />
    </div>
  );
}
