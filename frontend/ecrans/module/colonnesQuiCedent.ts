// Columns give way before values are cut. When the list table is wider than its frame, the columns
// whose text may wrap (names, places, free texts: their cells lack zerpal-une-ligne) are hidden one
// by one, from the last, until the table fits; references, dates, amounts and statuses stay whole and
// the sticky actions column never covers a value. The table only scrolls sideways when hiding every
// such column is not enough.
import { useLayoutEffect, useRef } from 'preact/hooks';

/** Positions a cell can have: the check box, six list columns, the actions (module_screen.css hides 1 to 7). */
const POSITIONS_CEDABLES = 7;
const PREFIXE = 'data-cede-';

/** Positions (from 0) of the columns that may give way, last first, read from a body row's cells. */
export function colonnesSouples(classesCellules: readonly string[]): number[] {
  const positions: number[] = [];
  classesCellules.forEach((classes, i) => {
    const mots = classes.split(/\s+/);
    if (!mots.includes('zerpal-une-ligne') && !mots.includes('zerpal-col-case') && !mots.includes('zerpal-col-actions')) positions.push(i);
  });
  return positions.reverse();
}

/**
 * Hides the fewest columns that may give way (taken in their order) for the table to fit its
 * frame, or all of them. The table carries one `data-cede-<position>` attribute per hidden
 * column, so rows drawn later hide the same cells. Each try costs a layout: the search starts
 * from the columns hidden last time, which usually still hold after a keystroke.
 */
export function ajuster(cadre: HTMLElement): void {
  const table = cadre.querySelector('table');
  // Plain selectors rather than `tBodies`/`rows`: the same in every engine and DOM double.
  const premiere = table?.querySelector<HTMLTableRowElement>('tbody > tr');
  if (!table || !premiere) return;
  const souples = colonnesSouples(Array.from(premiere.cells, (c) => c.className)).filter((p) => p <= POSITIONS_CEDABLES);
  // Columns of another module or layout shown in the same table before.
  for (const nom of table.getAttributeNames())
    if (nom.startsWith(PREFIXE) && !souples.includes(Number(nom.slice(PREFIXE.length)))) table.removeAttribute(nom);
  const cacher = (k: number) => souples.forEach((position, i) => table.toggleAttribute(`${PREFIXE}${position}`, i < k));
  const tient = () => table.scrollWidth <= cadre.clientWidth + 1;
  let k = 0;
  while (k < souples.length && table.hasAttribute(`${PREFIXE}${souples[k]}`)) k++;
  cacher(k);
  if (tient()) {
    // Fewer may do now.
    while (k > 0) {
      cacher(k - 1);
      if (!tient()) return cacher(k);
      k--;
    }
    return;
  }
  while (k < souples.length) {
    cacher(++k);
    if (tient()) return;
  }
}

/** Ref for the table's frame: re-fits after every render and whenever the frame is resized. */
export function useColonnesQuiCedent() {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (ref.current) ajuster(ref.current);
  });
  useLayoutEffect(() => {
    const cadre = ref.current;
    if (!cadre || typeof ResizeObserver === 'undefined') return;
    let largeur = cadre.clientWidth;
    const observateur = new ResizeObserver(() => {
      if (cadre.clientWidth === largeur) return;
      largeur = cadre.clientWidth;
      ajuster(cadre);
    });
    observateur.observe(cadre);
    return () => observateur.disconnect();
  }, []);
  return ref;
}
