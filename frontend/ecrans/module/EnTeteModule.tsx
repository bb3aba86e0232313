// The module header (name, count, tools or "Retour à la liste") and the phone context bar shown
// above it while the form or the sheet is open.

import type { ComponentChildren } from 'preact';
import { SelecteurOrientation } from '../../ui/SelecteurOrientation';
import type { Orientation } from '../../documents/geometrie';
import type { DefinitionModule } from '../../modules/types';
import { Icone } from '../../ui/Icone';
import { actionsDocuments, type ContexteOutilsListe } from './emplacements';

export function BarreContexteModule({
  titre,
  libelleDroite,
  surRetour,
}: {
  titre: string;
  libelleDroite: string;
  surRetour: () => void;
}) {
  return (
    <div class="zerpal-barre-contextuelle zerpal-barre-module" data-testid="barre-contextuelle-module">
      <button type="button" data-testid="btn-retour-vue-module" onClick={surRetour}>
        <Icone nom="chevron-gauche" />
        Retour
      </button>
      <h2>{titre}</h2>
      <button type="button" class="zerpal-droite" data-testid="btn-fermer-vue-module" onClick={surRetour}>
        {libelleDroite}
      </button>
    </div>
  );
}

interface PropsOutils {
  module: DefinitionModule;
  peutEcrire: boolean;
  nbVisibles: number;
  orientationListe: Orientation;
  nbPersonnalisations: number;
  modeAlignement: boolean;
  contexte: ContexteOutilsListe;
  surOrientation: (o: Orientation) => void;
  surAlignement: () => void;
  surImporter: (fichier: File) => void;
  surExporter: () => void;
}

export function OutilsModule(p: PropsOutils) {
  const id = p.module.id;
  const { OutilsListe } = actionsDocuments();
  return (
    <>
      {p.peutEcrire && (
        <label class="zerpal-bouton zerpal-bouton-outil zerpal-fichier-outil">
          <Icone nom="importer" taille={16} />
          Importer CSV
          <input
            type="file"
            accept=".csv,text/csv"
            class="zerpal-sr"
            data-testid={`csv-import-${id}`}
            onChange={(e) => {
              const fichier = e.currentTarget.files?.[0];
              // Reset so that choosing the same file again still triggers an import.
              e.currentTarget.value = '';
              if (fichier) p.surImporter(fichier);
            }}
          />
        </label>
      )}
      <button
        type="button"
        class="zerpal-bouton zerpal-bouton-outil"
        disabled={p.nbVisibles === 0}
        data-testid={`csv-export-${id}`}
        onClick={p.surExporter}
      >
        <Icone nom="exporter" taille={16} />
        CSV
      </button>
      <SelecteurOrientation valeur={p.orientationListe} onChange={p.surOrientation} type="liste" testid="orientation-liste" />
      <button
        type="button"
        class={p.modeAlignement ? 'zerpal-bouton zerpal-bouton-outil zerpal-choisi' : 'zerpal-bouton zerpal-bouton-outil'}
        aria-pressed={p.modeAlignement}
        data-testid={`alignement-cellules-${id}`}
        onClick={p.surAlignement}
      >
        <Icone nom="reglages" taille={16} />
        Alignement{p.nbPersonnalisations > 0 ? ` (${p.nbPersonnalisations})` : ''}
      </button>
      {OutilsListe && <OutilsListe {...p.contexte} />}
    </>
  );
}

interface PropsEnTete {
  module: DefinitionModule;
  compte: string;
  telephone: boolean;
  liste: boolean;
  outilsOuverts: boolean;
  outils: ComponentChildren;
  surOutils: () => void;
  surRetourListe: () => void;
}

export function EnTeteModule(p: PropsEnTete) {
  return (
    <header class="zerpal-entete-module">
      <div class="zerpal-entete-module-titre">
        <span class="zerpal-pastille-module" aria-hidden="true">
          <Icone nom={p.module.icone} taille={22} />
        </span>
        <div>
          <h1 class="zerpal-titre-ecran">{p.module.nom}</h1>
          <p class="zerpal-sous-titre">{p.compte}</p>
        </div>
      </div>
      {!p.liste ? (
        !p.telephone && (
          <button type="button" class="zerpal-bouton" onClick={p.surRetourListe}>
            <Icone nom="chevron-gauche" taille={16} />
            Retour à la liste
          </button>
        )
      ) : p.telephone ? (
        <div class="zerpal-outils-telephone">
          <button
            type="button"
            class="zerpal-bouton"
            aria-expanded={p.outilsOuverts}
            data-testid="btn-outils-mobile"
            onClick={p.surOutils}
          >
            <Icone nom="parametres" taille={16} />
            Outils {p.outilsOuverts ? '▴' : '▾'}
          </button>
          {p.outilsOuverts && <div class="zerpal-outils-panneau">{p.outils}</div>}
        </div>
      ) : (
        <div class="zerpal-outils">{p.outils}</div>
      )}
    </header>
  );
}
