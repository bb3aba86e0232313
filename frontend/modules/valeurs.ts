// Reading field values whose type nothing guarantees (records come from forms, CSV files,
// packages and other devices).

/**
 * The number a value stands for in formulas and totals: a finite number as is, a text that
 * is exactly a number ("12", " 3.5 "), and 0 for anything else (empty, missing, "35 000",
 * "abc", booleans). Amounts are stored as numbers; text forms only arrive from outside.
 */
export function enNombre(valeur: unknown): number {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : 0;
  if (typeof valeur === 'string') {
    const texte = valeur.trim();
    if (texte === '') return 0;
    const n = Number(texte);
    return Number.isFinite(n) ? n : 0;
  }
  return 0;
}

/** The text of a value: numbers in plain decimal, empty for missing values. */
export function enTexte(valeur: unknown): string {
  if (valeur === undefined || valeur === null) return '';
  if (typeof valeur === 'string') return valeur;
  if (typeof valeur === 'number' || typeof valeur === 'boolean') return String(valeur);
  return '';
}
