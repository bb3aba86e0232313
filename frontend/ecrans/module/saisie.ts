// Digits-only entry of counts and amounts: what a keystroke stores, and what the box shows
// when it does not have focus.

/**
 * The number a typed text stands for: spaces (ordinary, no-break, narrow no-break) removed,
 * the first comma turned into a point, every other character but digits and "-" dropped.
 * Empty text when nothing (or only "-") is left or when the rest is not a number. The point
 * itself is dropped too, so "12,5" gives 125: amounts and counts are whole numbers.
 */
export function convertirChiffres(texte: string): number | '' {
  const propre = texte
    .replace(/[ \u00a0\u202f]/g, '')
    .replace(',', '.')
    .replace(/[^0-9-]/g, '');
  if (propre === '' || propre === '-') return '';
  const n = Number(propre);
  return Number.isFinite(n) ? n : '';
}

/** The integer part grouped by three with spaces, sign kept: 1250000 → "1 250 000", −350 → "-350". */
export function grouperChiffres(valeur: unknown): string {
  if (valeur === '' || valeur === undefined || valeur === null) return '';
  const n = typeof valeur === 'number' ? valeur : Number(valeur);
  if (!Number.isFinite(n)) return String(valeur);
  const entier = Math.trunc(n);
  const chiffres = BigInt(Math.abs(entier)).toString().replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
  return entier < 0 ? `-${chiffres}` : chiffres;
}

/** The value as plain digits, as the focused box shows it. */
export function chiffresBruts(valeur: unknown): string {
  if (valeur === '' || valeur === undefined || valeur === null) return '';
  return String(valeur);
}

/**
 * Where a caret at `position` of the grouped text falls in the plain digits: the grouping
 * spaces before it are left out ("42 000" at 3 → 2, at 6 → 5).
 */
export function positionSansGroupes(groupe: string, position: number): number {
  return groupe.slice(0, Math.max(0, position)).replace(/[ \u00a0\u202f]/g, '').length;
}
