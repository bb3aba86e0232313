// The record form view: the fields laid out by the adaptive rows, and its buttons. The state
// (values, errors, dirty flag, draft) belongs to the module screen.

import { useMemo } from 'preact/hooks';
import type { DefinitionModule, ValeursFiche } from '../../modules/types';
import { Icone } from '../../ui/Icone';
import { agencerFormulaire, colonnesMobiles, minimauxChamps } from './agencement';
import { taillePoliceLibelle, useLargeurObservee } from './largeurObservee';
import { ChampFormulaire } from './ChampFormulaire';
import './formulaire.css';

interface Props {
  module: DefinitionModule;
  valeurs: ValeursFiche;
  erreurs: Record<string, string>;
  edition: boolean;
  devise: string;
  formation: boolean;
  enCours: boolean;
  surChangement: (cle: string, valeur: unknown) => void;
  surEnregistrer: () => void;
  surAnnuler: () => void;
  surEntrainer: () => void;
}

export function Formulaire(p: Props) {
  // Below the desktop layout the rows follow the room the form really has: fewer fields per row
  // before a label or a value is cut. Desktops keep the four-field rows.
  const [grille, largeurGrille] = useLargeurObservee<HTMLDivElement>();
  const places = useMemo(() => {
    const largeur = largeurGrille && window.innerWidth < 1024
      ? { disponiblePx: largeurGrille, minimaux: minimauxChamps(p.module.champs, p.devise, taillePoliceLibelle()) }
      : undefined;
    return new Map(agencerFormulaire(p.module.champs, largeur).map((x) => [x.cle, x]));
  }, [p.module, p.devise, largeurGrille]);
  const mobiles = useMemo(() => colonnesMobiles(p.module.champs, p.devise), [p.module, p.devise]);
  const titre = `${p.edition ? 'Modifier' : 'Enregistrer'} — ${p.module.objetCentral}`;
  return (
    <form
      class="zerpal-card zerpal-formulaire-fiche"
      noValidate
      aria-label={titre}
      onSubmit={(e) => {
        e.preventDefault();
        p.surEnregistrer();
      }}
    >
      <div class="zerpal-formulaire-titre">
        <h2>{titre}</h2>
        {!p.edition && !p.formation && (
          <button type="button" class="zerpal-bouton zerpal-bouton-discret" onClick={p.surEntrainer}>
            <Icone nom="formation" taille={16} />
            S'entraîner sur ce formulaire
          </button>
        )}
      </div>
      <div ref={grille} class="zerpal-form-grille" data-agencement-adaptatif="1">
        {p.module.champs.map((champ) => (
          <ChampFormulaire
            key={champ.cle}
            champ={champ}
            valeur={p.valeurs[champ.cle]}
            erreur={p.erreurs[champ.cle]}
            devise={p.devise}
            place={places.get(champ.cle)}
            colonneMobile={mobiles[champ.cle] ?? 'full'}
            surChangement={p.surChangement}
          />
        ))}
      </div>
      <div class="zerpal-form-actions">
        <button type="button" class="zerpal-bouton" onClick={p.surAnnuler}>
          Annuler
        </button>
        <button type="submit" class="zerpal-bouton zerpal-bouton-principal" disabled={p.enCours} data-testid="bouton-enregistrer">
          <Icone nom="enregistrer" taille={16} />
          {p.edition ? 'Mettre à jour' : 'Enregistrer'}
        </button>
      </div>
    </form>
  );
}
