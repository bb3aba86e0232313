// Business dates typed as `JJ/MM/AAAA`: the mask applied at every keystroke, the checks (while
// typing, on leaving, on saving) with their exact messages, the part of the text under the
// caret, and the arithmetic of the calendar panel.

export const MESSAGE_DATE_OBLIGATOIRE = 'La date est obligatoire (format JJ/MM/AAAA).';
export const MESSAGE_DATE_FORMAT = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
export const MESSAGE_DATE_JOUR = 'Le jour doit être compris entre 01 et 31.';
export const MESSAGE_DATE_MOIS = 'Le mois doit être compris entre 01 et 12.';
export const MESSAGE_DATE_ANNEE = "L'année doit être comprise entre 1900 et 2100.";

export const ANNEE_MIN_CALENDRIER = 1920;
export const ANNEE_MAX_CALENDRIER = 2050;

export const NOMS_MOIS = [
  'Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin',
  'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre',
] as const;
export const JOURS_SEMAINE = ['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di'] as const;

const deux = (n: number) => String(n).padStart(2, '0');

/** `AAAA-MM-JJ` (a native picker's value) as `JJ/MM/AAAA`. */
export function isoVersJJMMAAAA(iso: string): string | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(iso);
  return m ? `${m[3]}/${m[2]}/${m[1]}` : null;
}

/** `JJ/MM/AAAA` as `AAAA-MM-JJ` for a native picker, or empty text. */
export function jjmmaaaaVersIso(texte: string): string {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(texte.trim());
  return m ? `${m[3]}-${m[2]}-${m[1]}` : '';
}

/**
 * The mask: a pasted `AAAA-MM-JJ` becomes `JJ/MM/AAAA`; otherwise digits only, at most 8,
 * with slashes inserted as they are typed ("3102" → "31/02", "31022026" → "31/02/2026").
 */
export function masquerDate(texte: string): string {
  const iso = isoVersJJMMAAAA(texte.trim());
  if (iso) return iso;
  const chiffres = texte.replace(/\D/g, '').slice(0, 8);
  if (chiffres.length <= 2) return chiffres;
  if (chiffres.length <= 4) return `${chiffres.slice(0, 2)}/${chiffres.slice(2)}`;
  return `${chiffres.slice(0, 2)}/${chiffres.slice(2, 4)}/${chiffres.slice(4)}`;
}

export function joursDansMois(annee: number, mois: number): number {
  return new Date(Date.UTC(annee, mois, 0)).getUTCDate();
}

/** The full check of a date, or null when it is valid. */
export function verifierDate(texte: string): string | null {
  const t = texte.trim();
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(t);
  if (!m) return MESSAGE_DATE_FORMAT;
  const jour = Number(m[1]);
  const mois = Number(m[2]);
  const annee = Number(m[3]);
  if (mois < 1 || mois > 12) return MESSAGE_DATE_MOIS;
  if (annee < 1900 || annee > 2100) return MESSAGE_DATE_ANNEE;
  if (jour < 1 || jour > joursDansMois(annee, mois)) return `La date ${t} n'existe pas dans le calendrier.`;
  return null;
}

/** The check run at every keystroke on the masked text: early warnings, the full check once complete. */
export function verifierDatePendantSaisie(masque: string, obligatoire: boolean): string | null {
  if (masque === '') return obligatoire ? MESSAGE_DATE_OBLIGATOIRE : null;
  const chiffres = masque.replace(/\D/g, '');
  if (chiffres.length >= 2) {
    const jour = Number(chiffres.slice(0, 2));
    if (jour < 1 || jour > 31) return MESSAGE_DATE_JOUR;
  }
  if (chiffres.length >= 4) {
    const mois = Number(chiffres.slice(2, 4));
    if (mois < 1 || mois > 12) return MESSAGE_DATE_MOIS;
  }
  if (masque.length === 10) return verifierDate(masque);
  return null;
}

/** The check run when the input loses focus. */
export function verifierDateEnSortie(texte: string, obligatoire: boolean): string | null {
  if (texte.trim() === '') return obligatoire ? MESSAGE_DATE_OBLIGATOIRE : null;
  return verifierDate(texte);
}

/** The part under the caret, as a selection range: day (0–2), month (3–5), year (6 and beyond). */
export function partieSousCurseur(position: number): [number, number] {
  if (position <= 2) return [0, 2];
  if (position <= 5) return [3, 5];
  return [6, 10];
}

export interface MoisAffiche {
  annee: number;
  /** 0 = January. */
  mois: number;
}

/** The month a date opens the calendar on: its own when valid, else the current month. */
export function moisInitial(texte: string, aujourdHui: Date = new Date()): MoisAffiche {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(texte.trim());
  if (m && verifierDate(texte) === null) {
    const annee = Math.min(ANNEE_MAX_CALENDRIER, Math.max(ANNEE_MIN_CALENDRIER, Number(m[3])));
    return { annee, mois: Number(m[2]) - 1 };
  }
  return { annee: aujourdHui.getFullYear(), mois: aujourdHui.getMonth() };
}

/** Ten years back or forward, kept within the calendar's years. */
export function sauterDecennie(annee: number, sens: 1 | -1): number {
  return Math.min(ANNEE_MAX_CALENDRIER, Math.max(ANNEE_MIN_CALENDRIER, annee + 10 * sens));
}

/**
 * The cells of a month's grid, weeks starting on Monday: null for the empty cells before the
 * 1st, then the day numbers.
 */
export function grilleMois(annee: number, mois: number): (number | null)[] {
  const premier = new Date(annee, mois, 1).getDay(); // 0 = Sunday
  const vides = (premier + 6) % 7;
  const cellules: (number | null)[] = Array.from({ length: vides }, () => null);
  for (let j = 1; j <= joursDansMois(annee, mois + 1); j++) cellules.push(j);
  return cellules;
}

export function formaterJour(annee: number, mois: number, jour: number): string {
  return `${deux(jour)}/${deux(mois + 1)}/${annee}`;
}
