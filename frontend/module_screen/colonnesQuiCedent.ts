// Columns give way before values are cut. When the list table is wider than its frame, the columns
// whose text may wrap (names, places, free texts: their cells lack zerpal-une-ligne) are hidden one
// by one, from the last, until the table fits; references, dates, amounts and statuses stay whole and
// the sticky actions column never covers a value. The table only scrolls sideways when hiding every
// such column is not enough.
import { useLayoutEffect, useRef } from 'preact/hooks';

const ATTRIBUT = 'data-cede';

/** Positions (from 0) of the columns that may give way, last first, read from a body row's cells. */
export function colonnesSouples(classesCellules: readonly string[]): number[] {
  const positions: number[] = [];
  classesCellules.forEach((classes, i) => {
    const mots = classes.split(/\s+/);
    if (!mots.includes('zerpal-une-ligne') && !mots.includes('zerpal-col-case') && !mots.includes('zerpal-col-actions')) positions.push(i);
  });
  return positions.reverse();
}

function ajuster(cadre: HTMLElement): void {
  const table = cadre.querySelector('table');
  // Plain selectors rather than `tBodies`/`rows`: the same in every engine and DOM double.
  const premiere = table?.querySelector<HTMLTableRowElement>('tbody > tr');
  if (!table || !premiere) return;
  for (const cellule of table.querySelectorAll(`[${ATTRIBUT}]`)) cellule.removeAttribute(ATTRIBUT);
  const souples = colonnesSouples(Array.from(premiere.cells, (c) => c.className));
  for (const position of souples) {
    if (table.scrollWidth <= cadre.clientWidth + 1) return;
    for (const ligne of Array.from(table.querySelectorAll<HTMLTableRowElement>('tr'))) {
      // Rows spanning the table (the "more rows" line) have fewer cells and keep theirs.
      if (ligne.cells.length === premiere.cells.length) ligne.cells[position]?.setAttribute(ATTRIBUT, '1');
    }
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
