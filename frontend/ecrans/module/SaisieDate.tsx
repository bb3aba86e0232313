// The dual date input: a masked "JJ/MM/AAAA" text box, a calendar panel with decade jumps and
// month / year lists, and the system's own date picker behind "Système".

import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { Icone } from '../../ui/Icone';
import {
  ANNEE_MAX_CALENDRIER,
  ANNEE_MIN_CALENDRIER,
  JOURS_SEMAINE,
  NOMS_MOIS,
  formaterJour,
  grilleMois,
  isoVersJJMMAAAA,
  jjmmaaaaVersIso,
  masquerDate,
  moisInitial,
  partieSousCurseur,
  sauterDecennie,
  verifierDate,
  verifierDateEnSortie,
  verifierDatePendantSaisie,
  type MoisAffiche,
} from './dates';
import { dateDuJour } from '../../modules/formules';

// At most one calendar panel is open on the page; the shell's back request closes it first.
let fermerCalendrierOuvert: (() => void) | null = null;

/** Closes the open calendar panel, if any; true when one was closed. */
export function fermerCalendrier(): boolean {
  if (!fermerCalendrierOuvert) return false;
  fermerCalendrierOuvert();
  return true;
}

const DELAI_DOUBLE_TOUCHER_MS = 320;
const ANNEES = Array.from({ length: ANNEE_MAX_CALENDRIER - ANNEE_MIN_CALENDRIER + 1 }, (_, i) => ANNEE_MIN_CALENDRIER + i);

interface Props {
  cle: string;
  libelle: string;
  valeur: string;
  obligatoire: boolean;
  /** The form's save error for this field. */
  erreurSauvegarde?: string;
  titre?: string;
  surChangement: (valeur: string) => void;
}

export function SaisieDate({ cle, libelle, valeur, obligatoire, erreurSauvegarde, titre, surChangement }: Props) {
  const [message, setMessage] = useState<string | null>(null);
  const [ouvert, setOuvert] = useState(false);
  const [mois, setMois] = useState<MoisAffiche>(() => moisInitial(valeur));
  const racine = useRef<HTMLDivElement>(null);
  const texte = useRef<HTMLInputElement>(null);
  const natif = useRef<HTMLInputElement>(null);
  const dernierToucher = useRef(0);

  const fermer = () => setOuvert(false);

  useEffect(() => {
    if (!ouvert) return;
    fermerCalendrierOuvert = fermer;
    const surPression = (e: MouseEvent) => {
      if (racine.current && !racine.current.contains(e.target as Node)) fermer();
    };
    const surTouche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        fermer();
      }
    };
    document.addEventListener('mousedown', surPression);
    document.addEventListener('keydown', surTouche);
    return () => {
      if (fermerCalendrierOuvert === fermer) fermerCalendrierOuvert = null;
      document.removeEventListener('mousedown', surPression);
      document.removeEventListener('keydown', surTouche);
    };
  }, [ouvert]);

  const basculer = () => {
    if (!ouvert) setMois(moisInitial(valeur));
    setOuvert(!ouvert);
  };

  const saisir = (e: JSX.TargetedEvent<HTMLInputElement>) => {
    const masque = masquerDate(e.currentTarget.value);
    // The mask may drop what was typed; the box must show exactly the stored text.
    if (e.currentTarget.value !== masque) e.currentTarget.value = masque;
    surChangement(masque);
    setMessage(verifierDatePendantSaisie(masque, obligatoire));
  };

  const choisirJour = (jour: number) => {
    const date = formaterJour(mois.annee, mois.mois, jour);
    surChangement(date);
    setMessage(verifierDate(date));
    fermer();
  };

  const selectionnerPartie = () => {
    const el = texte.current;
    if (!el) return;
    const [debut, fin] = partieSousCurseur(el.selectionStart ?? 0);
    el.setSelectionRange(debut, Math.min(fin, el.value.length));
  };

  const surToucher = () => {
    const maintenant = Date.now();
    if (maintenant - dernierToucher.current <= DELAI_DOUBLE_TOUCHER_MS) {
      // Let the caret settle where the finger landed before reading it.
      setTimeout(selectionnerPartie, 0);
      dernierToucher.current = 0;
    } else dernierToucher.current = maintenant;
  };

  const ouvrirSysteme = () => {
    const el = natif.current;
    if (!el) return;
    el.value = jjmmaaaaVersIso(valeur);
    try {
      el.showPicker();
    } catch {
      el.click();
    }
  };

  const surSysteme = (e: JSX.TargetedEvent<HTMLInputElement>) => {
    const date = isoVersJJMMAAAA(e.currentTarget.value);
    if (!date) return;
    surChangement(date);
    setMessage(verifierDate(date));
    fermer();
  };

  const affiche = message ?? erreurSauvegarde ?? null;
  const grille = grilleMois(mois.annee, mois.mois);
  const jourCourant = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(valeur);
  const estJourCourant = (j: number) =>
    jourCourant !== null &&
    Number(jourCourant[1]) === j &&
    Number(jourCourant[2]) === mois.mois + 1 &&
    Number(jourCourant[3]) === mois.annee;

  return (
    <div class="zerpal-date" ref={racine}>
      <div class="zerpal-date-ligne">
        <input
          ref={texte}
          id={`f-${cle}`}
          class="zerpal-champ"
          type="text"
          inputMode="numeric"
          maxLength={10}
          autoComplete="off"
          placeholder="JJ/MM/AAAA"
          title={titre}
          value={valeur}
          aria-invalid={affiche ? true : undefined}
          aria-describedby={`hint-${cle}`}
          data-testid={`champ-${cle}`}
          data-date-fr="1"
          onInput={saisir}
          onChange={saisir}
          onBlur={(e) => setMessage(verifierDateEnSortie(e.currentTarget.value, obligatoire))}
          onDblClick={selectionnerPartie}
          onTouchEnd={surToucher}
        />
        <button
          type="button"
          class="zerpal-bouton zerpal-date-bouton"
          title="Choisir dans le calendrier (sélection directe année / décennie)"
          aria-label={`Ouvrir le calendrier pour ${libelle}`}
          aria-expanded={ouvert}
          data-testid={`calendrier-${cle}`}
          onClick={basculer}
        >
          <Icone nom="calendrier" taille={18} />
        </button>
        <input
          ref={natif}
          type="date"
          class="zerpal-date-natif"
          tabIndex={-1}
          aria-hidden="true"
          min="1900-01-01"
          max="2100-12-31"
          data-testid={`datepicker-${cle}`}
          onChange={surSysteme}
        />
      </div>
      {ouvert && (
        <div class="zerpal-calendrier" role="dialog" aria-label={`Calendrier — ${libelle}`} data-testid={`calendrier-popover-${cle}`}>
          <div class="zerpal-calendrier-nav">
            <button
              type="button"
              class="zerpal-calendrier-saut"
              title="Reculer de 10 ans"
              data-testid={`cal-decennie-moins-${cle}`}
              onClick={() => setMois({ ...mois, annee: sauterDecennie(mois.annee, -1) })}
            >
              -10a
            </button>
            <select
              class="zerpal-champ"
              aria-label="Mois"
              value={mois.mois}
              data-testid={`cal-mois-${cle}`}
              onChange={(e) => setMois({ ...mois, mois: Number(e.currentTarget.value) })}
            >
              {NOMS_MOIS.map((nom, i) => (
                <option key={nom} value={i}>
                  {nom}
                </option>
              ))}
            </select>
            <select
              class="zerpal-champ"
              aria-label="Année"
              value={mois.annee}
              data-testid={`cal-annee-${cle}`}
              onChange={(e) => setMois({ ...mois, annee: Number(e.currentTarget.value) })}
            >
              {ANNEES.map((a) => (
                <option key={a} value={a}>
                  {a}
                </option>
              ))}
            </select>
            <button
              type="button"
              class="zerpal-calendrier-saut"
              title="Avancer de 10 ans"
              data-testid={`cal-decennie-plus-${cle}`}
              onClick={() => setMois({ ...mois, annee: sauterDecennie(mois.annee, 1) })}
            >
              +10a
            </button>
          </div>
          <div class="zerpal-calendrier-grille" role="grid">
            {JOURS_SEMAINE.map((j) => (
              <span key={j} class="zerpal-calendrier-jour-semaine" role="columnheader">
                {j}
              </span>
            ))}
            {grille.map((jour, i) =>
              jour === null ? (
                <span key={`v${i}`} />
              ) : (
                <button
                  key={jour}
                  type="button"
                  class={estJourCourant(jour) ? 'zerpal-calendrier-jour zerpal-choisi' : 'zerpal-calendrier-jour'}
                  aria-pressed={estJourCourant(jour)}
                  onClick={() => choisirJour(jour)}
                >
                  {jour}
                </button>
              ),
            )}
          </div>
          <div class="zerpal-calendrier-pied">
            <button
              type="button"
              class="zerpal-bouton zerpal-bouton-discret"
              onClick={() => {
                surChangement(dateDuJour());
                setMessage(null);
                fermer();
              }}
            >
              Aujourd'hui
            </button>
            <button type="button" class="zerpal-bouton zerpal-bouton-discret" title="Sélecteur système" onClick={ouvrirSysteme}>
              Système
            </button>
            <button type="button" class="zerpal-bouton" onClick={fermer}>
              Fermer
            </button>
          </div>
        </div>
      )}
      {affiche && (
        <p class="zerpal-erreur-champ" role="alert" data-testid={`erreur-date-${cle}`}>
          {affiche}
        </p>
      )}
    </div>
  );
}
