// One field box of the record form: short label with its tooltip, the "?" hint, the input that
// suits the field's type, the hint text and the error.

import type { JSX } from 'preact';
import { useState } from 'preact/hooks';
import { formaterMontant } from '../../documents/montants';
import type { DefinitionChamp } from '../../modules/types';
import { enTexte } from '../../modules/valeurs';
import type { ColonneMobile, PlaceChamp } from './agencement';
import { estChampTelephone, indiceChamp, infobulleChamp, libelleCourt, placeholderChamp } from './libelles';
import { chiffresBruts, convertirChiffres, grouperChiffres, positionSansGroupes } from './saisie';
import { SaisieDate } from './SaisieDate';

interface Props {
  champ: DefinitionChamp;
  valeur: unknown;
  erreur?: string;
  devise: string;
  place: PlaceChamp | undefined;
  colonneMobile: ColonneMobile;
  surChangement: (cle: string, valeur: unknown) => void;
}

/** Puts `texte` in the box in place of its grouped form, keeping what was selected. */
function remplacerEnGardantSelection(boite: HTMLInputElement, texte: string): void {
  const groupe = boite.value;
  if (groupe === texte) return;
  const debut = boite.selectionStart ?? groupe.length;
  const fin = boite.selectionEnd ?? groupe.length;
  const tout = groupe !== '' && debut === 0 && fin === groupe.length;
  boite.value = texte;
  if (tout) boite.setSelectionRange(0, texte.length);
  else boite.setSelectionRange(positionSansGroupes(groupe, debut), positionSansGroupes(groupe, fin));
}

export function ChampFormulaire({ champ, valeur, erreur, devise, place, colonneMobile, surChangement }: Props) {
  const [focus, setFocus] = useState(false);
  const [brut, setBrut] = useState('');
  const cle = champ.cle;
  const court = libelleCourt(champ, devise);
  const indice = indiceChamp(champ, devise);
  const titre = infobulleChamp(champ, devise);
  const placeholder = placeholderChamp(champ, devise);
  const obligatoire = champ.obligatoire === true;
  const communs = {
    id: `f-${cle}`,
    'data-testid': `champ-${cle}`,
    'aria-describedby': `hint-${cle}`,
    'aria-invalid': erreur ? true : undefined,
    title: titre,
  };

  const saisirNombre = (e: JSX.TargetedEvent<HTMLInputElement>) => {
    const texte = e.currentTarget.value;
    const n = convertirChiffres(texte);
    setBrut(texte.trim());
    const attendu = texte.trim() === '-' ? '-' : chiffresBruts(n);
    if (texte !== attendu) e.currentTarget.value = attendu;
    surChangement(cle, n);
  };

  // Every box also takes its text on `change`: a box filled without `input` events (an automated
  // clear, some autofills) would otherwise keep its text out of the form, and the next redraw of
  // the screen (a pull, a snapshot) would put the former value back over what it shows.
  let saisie;
  switch (champ.type) {
    case 'select':
    case 'statut':
      saisie = (
        <select {...communs} class="zerpal-champ" value={enTexte(valeur)} onChange={(e) => surChangement(cle, e.currentTarget.value)}>
          <option value="">Sélectionner...</option>
          {(champ.options ?? []).map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
          {/* A stored value that is no longer an option stays visible and selected. */}
          {enTexte(valeur) !== '' && !(champ.options ?? []).includes(enTexte(valeur)) && (
            <option value={enTexte(valeur)}>{enTexte(valeur)}</option>
          )}
        </select>
      );
      break;
    case 'textarea':
      saisie = (
        <textarea
          {...communs}
          class="zerpal-champ"
          rows={3}
          placeholder={placeholder}
          value={enTexte(valeur)}
          onInput={(e) => surChangement(cle, e.currentTarget.value)}
          onChange={(e) => surChangement(cle, e.currentTarget.value)}
        />
      );
      break;
    case 'calcule':
      saisie = (
        <input
          {...communs}
          class="zerpal-champ zerpal-champ-calcule"
          type="text"
          readOnly
          tabIndex={-1}
          value={typeof valeur === 'number' ? formaterMontant(valeur, devise) : enTexte(valeur)}
        />
      );
      break;
    case 'entier':
    case 'montant': {
      // While focused the box shows the stored number as plain digits (a lone "-" stays, so a
      // sign can be typed); otherwise grouped by three.
      const affiche = focus ? (brut === '-' ? '-' : chiffresBruts(valeur)) : grouperChiffres(valeur);
      saisie = (
        <input
          {...communs}
          class="zerpal-champ"
          type="text"
          inputMode="numeric"
          autoComplete="off"
          placeholder={placeholder}
          value={affiche}
          onFocus={(e) => {
            // The box swaps its grouped text for plain digits once the engine has finished
            // focusing it: Tab, a click or a script's select() set the selection only then, and
            // a swap left to the next render would cancel it, so that digits typed next landed
            // after the old ones ("42 000" + 50000 → 4 200 050 000). Done here, by hand, a
            // whole selection stays whole and a caret stays at its digit; the render that
            // follows finds the digits already there and leaves the box alone.
            const boite = e.currentTarget;
            const chiffres = chiffresBruts(valeur);
            queueMicrotask(() => {
              if (boite.ownerDocument.activeElement !== boite) return;
              remplacerEnGardantSelection(boite, chiffres);
              setBrut('');
              setFocus(true);
            });
          }}
          onBlur={() => setFocus(false)}
          onInput={saisirNombre}
          onChange={saisirNombre}
        />
      );
      break;
    }
    case 'date':
      saisie = (
        <SaisieDate
          cle={cle}
          libelle={court}
          valeur={enTexte(valeur)}
          obligatoire={obligatoire}
          erreurSauvegarde={erreur}
          titre={titre}
          surChangement={(v) => surChangement(cle, v)}
        />
      );
      break;
    default: {
      const telephone = estChampTelephone(champ);
      saisie = (
        <input
          {...communs}
          class="zerpal-champ"
          type={telephone ? 'tel' : 'text'}
          inputMode={telephone ? 'tel' : undefined}
          autoComplete="off"
          placeholder={placeholder}
          value={enTexte(valeur)}
          onInput={(e) => surChangement(cle, e.currentTarget.value)}
          onChange={(e) => surChangement(cle, e.currentTarget.value)}
        />
      );
    }
  }

  const classes = ['zerpal-form-boite', `zerpal-type-${champ.type}`];
  if (champ.court) classes.push('court');
  if (place?.profil === 'compact') classes.push('zerpal-centre-saisie');
  return (
    <div
      class={classes.join(' ')}
      data-ratio-pct={place?.pourcent}
      data-profil-largeur={place?.profil}
      data-ligne-form={place?.ligne}
      data-mob-col={colonneMobile}
      style={place ? { '--zerpal-ratio': String(place.pourcent) } : undefined}
    >
      <div class="zerpal-form-entete">
        <label for={`f-${cle}`} class="zerpal-libelle" title={titre}>
          {court}
          {obligatoire && <span class="zerpal-obligatoire"> *</span>}
        </label>
        <span class="zerpal-aide-champ" title={indice} aria-hidden="true">
          ?
        </span>
      </div>
      {saisie}
      <small id={`hint-${cle}`} class="zerpal-indice zerpal-hide-phone">
        {indice}
      </small>
      {erreur && champ.type !== 'date' && (
        <p class="zerpal-erreur-champ" role="alert" data-testid={`erreur-${cle}`}>
          {erreur}
        </p>
      )}
    </div>
  );
}
