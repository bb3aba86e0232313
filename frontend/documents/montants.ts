// Money: the one format of amounts ("25 000 FCFA") and the currency shown at the end of an
// amount field's label. Which fields are amounts is the module definitions' rule (modules/registre.ts).

/** Currency label used when the settings give none. */
export const DEVISE_PAR_DEFAUT = 'FCFA';

/**
 * A value as a number for the money format: a finite number, or a text that is exactly a
 * number. Anything else counts as 0 — notably "35 000" (grouped text is not a number).
 */
function nombreMontant(valeur: unknown): number {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : 0;
  if (typeof valeur === 'string' && valeur.trim() !== '') {
    const n = Number(valeur.trim());
    return Number.isFinite(n) ? n : 0;
  }
  return 0;
}

/** Digits grouped by three from the right with ordinary spaces (U+0020). */
function grouperParTrois(chiffres: string): string {
  return chiffres.replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

/**
 * `formaterMontant`: the value rounded to the whole unit (halves upward: 2.5 → 3,
 * −2.5 → −2), grouped by three with ordinary spaces, "-" before a negative result, then a
 * space and the currency label. Zero never shows a sign ("0 FCFA", never "-0 FCFA").
 */
export function formaterMontant(valeur: unknown, devise: string = DEVISE_PAR_DEFAUT): string {
  const arrondi = Math.floor(nombreMontant(valeur) + 0.5);
  // BigInt keeps plain digits for huge values, where String() would switch to "1e+21".
  const chiffres = BigInt(Math.abs(arrondi)).toString();
  const signe = arrondi < 0 ? '-' : '';
  return `${signe}${grouperParTrois(chiffres)} ${devise}`;
}

/** Currency mentions that may already sit in a label, whatever their case and inner spaces. */
const DEVISES_CONNUES = /\(\s*(?:FCFA|XAF|XOF|CDF|USD|EUR|F\s+CFA)\s*\)/gi;
const PARENTHESE_AVEC_DEVISE = /\([^()]*(?:FCFA|XAF|XOF|CDF)[^()]*\)/gi;

/**
 * The label of a field with the currency shown once, at the end: any currency already
 * written in parentheses is removed first ("Tarif prestation (XAF)" → "Tarif prestation"),
 * then " (<devise>)" is appended when the field is an amount.
 */
export function libelleAvecDevise(libelle: string, devise: string, estMontant: boolean): string {
  let texte = libelle;
  if (devise !== '') texte = texte.split(`(${devise})`).join(' ');
  texte = texte
    .replace(DEVISES_CONNUES, ' ')
    .replace(PARENTHESE_AVEC_DEVISE, ' ')
    .replace(/ {2,}/g, ' ')
    .trim();
  return estMontant ? `${texte} (${devise})` : texte;
}
