// The detail sheet of one record: heading with reference, version and status, every field as a
// label and a value, and the sheet's actions.

import { SelecteurOrientation } from '../../ui/SelecteurOrientation';
import type { Orientation } from '../../documents/geometrie';
import { formaterMontant } from '../../documents/montants';
import { champEstMonetaire, champStatut, referenceFiche } from '../../modules/registre';
import type { DefinitionModule, Fiche } from '../../modules/types';
import { enTexte } from '../../modules/valeurs';
import { Icone } from '../../ui/Icone';
import { BadgeStatut } from './CellulesListe';
import { actionsDocuments, type ContexteDocuments } from './emplacements';
import { libelleCourt } from './libelles';
import './fiche.css';

const LONGUEUR_PLEINE_LARGEUR = 26;

interface Props {
  module: DefinitionModule;
  fiche: Fiche;
  devise: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  orientation: Orientation;
  contexte: ContexteDocuments;
  surOrientation: (o: Orientation) => void;
  surSupprimer: () => void;
  surModifier: () => void;
  surWhatsApp: () => void;
}

export function FicheDetail(p: Props) {
  const { module, fiche, devise } = p;
  const statut = champStatut(module);
  const valeurStatut = statut ? enTexte(fiche[statut.cle]) : '';
  const { Fiche: ActionsFiche } = actionsDocuments();
  return (
    <section class="zerpal-card zerpal-fiche" data-testid={`fiche-${module.id}`} aria-labelledby="titre-fiche-detail">
      <div class="zerpal-fiche-entete">
        <div>
          <h2 id="titre-fiche-detail">
            Fiche {module.objetCentral} — <span class="zerpal-reference">{referenceFiche(module, fiche)}</span>
          </h2>
          <div class="zerpal-fiche-meta">
            <span class="zerpal-puce">Version {enTexte(fiche.version_enregistrement)}</span>
            {valeurStatut !== '' && <BadgeStatut statut={valeurStatut} />}
          </div>
        </div>
      </div>
      <dl class="zerpal-fiche-champs">
        {module.champs.map((champ) => {
          const brut = enTexte(fiche[champ.cle]).trim();
          const large = champ.type === 'textarea' || brut.length > LONGUEUR_PLEINE_LARGEUR;
          let valeur;
          if (champEstMonetaire(champ)) valeur = formaterMontant(fiche[champ.cle], devise);
          else if (brut === '') valeur = <span class="zerpal-texte-doux">—</span>;
          else if (champ.type === 'statut') valeur = <BadgeStatut statut={brut} />;
          else valeur = brut;
          return (
            <div key={champ.cle} class={large ? 'zerpal-fiche-item zerpal-fiche-large' : 'zerpal-fiche-item'}>
              <dt title={champ.libelle}>{libelleCourt(champ, devise)}</dt>
              <dd class={champEstMonetaire(champ) ? 'zerpal-nombre' : undefined}>{valeur}</dd>
            </div>
          );
        })}
      </dl>
      <div class="zerpal-fiche-actions">
        {p.peutSupprimer && (
          <button type="button" class="zerpal-bouton zerpal-bouton-danger-discret" data-testid={`supprimer-fiche-${module.id}`} onClick={p.surSupprimer}>
            <Icone nom="corbeille" taille={16} />
            Supprimer
          </button>
        )}
        {p.peutEcrire && (
          <button type="button" class="zerpal-bouton" data-testid={`modifier-fiche-${module.id}`} onClick={p.surModifier}>
            <Icone nom="crayon" taille={16} />
            Modifier
          </button>
        )}
        <button type="button" class="zerpal-bouton" onClick={p.surWhatsApp}>
          <Icone nom="partage" taille={16} />
          WhatsApp
        </button>
        <SelecteurOrientation valeur={p.orientation} onChange={p.surOrientation} type="fiche" testid="orientation-fiche" />
        {ActionsFiche && <ActionsFiche {...p.contexte} fiche={fiche} orientationFiche={p.orientation} />}
      </div>
    </section>
  );
}
