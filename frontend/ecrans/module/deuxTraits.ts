// A list that changes under the user's eyes (a search keystroke, a sort, a filter) is drawn in
// two strokes: first the rows the window shows, then, once they are painted, the others below
// it. Laying out and painting thirty new rows costs about three times the ten a window shows.
// The window is always filled at the first stroke: if the rows drawn end above its bottom edge,
// the others are drawn at once, before anything is painted, so the page never looks shorter
// and its scroll position never moves.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';

/** Rows drawn past the window's bottom edge at the first stroke, for rows shorter than the last ones. */
const MARGE_LIGNES = 3;

/** Rows of `corps` from the first one to the one crossing the window's bottom edge; null without a real layout. */
export function lignesJusquAuBas(corps: HTMLTableSectionElement, basFenetre: number): number | null {
  // `children` rather than `rows`: the same in every engine and DOM double.
  const lignes = corps.children;
  if (lignes.length === 0 || lignes[0].getBoundingClientRect().height === 0) return null;
  let n = 0;
  while (n < lignes.length && lignes[n].getBoundingClientRect().top < basFenetre) n++;
  return n;
}

/**
 * The number of rows to draw for `liste` (at most `limite`), whether this is the first stroke,
 * and the ref of the table body. A table's first drawing is whole, and so is any list drawn
 * while the window's height is unknown, when the window shows every row, or when the rows
 * below the window are already drawn (a keystroke that keeps the same records there).
 */
export function useDeuxTraits(liste: readonly { id: string }[], limite: number) {
  const corps = useRef<HTMLTableSectionElement>(null);
  // The list last drawn whole, the ids of the rows drawn, and the rows the window showed (with the margin).
  const entiere = useRef<readonly unknown[] | null>(null);
  const dessinees = useRef<ReadonlySet<string>>(new Set());
  const enVue = useRef<number | null>(null);
  const [, redessiner] = useState(0);
  const premierTrait =
    entiere.current !== null &&
    entiere.current !== liste &&
    enVue.current !== null &&
    enVue.current < limite &&
    liste.slice(enVue.current, limite).some((f) => !dessinees.current.has(f.id));
  const nombre = premierTrait && enVue.current !== null ? enVue.current : limite;
  const completer = () => {
    entiere.current = liste;
    redessiner((n) => n + 1);
  };

  useLayoutEffect(() => {
    const el = corps.current;
    if (!el) return;
    dessinees.current = new Set(liste.slice(0, nombre).map((f) => f.id));
    const bas = window.innerHeight;
    if (premierTrait) {
      // Rows shorter than expected leave part of the window empty: the rest now, before painting.
      const derniere = el.children[nombre - 1];
      if (!derniere || derniere.getBoundingClientRect().bottom < bas) completer();
      return;
    }
    entiere.current = liste;
    const jusquAuBas = lignesJusquAuBas(el, bas);
    enVue.current = jusquAuBas === null ? null : jusquAuBas + MARGE_LIGNES;
  });

  // The rest once the first stroke is painted (effects run after the frame), in a task of its own.
  useEffect(() => {
    if (!premierTrait) return;
    const minuterie = setTimeout(completer, 0);
    return () => clearTimeout(minuterie);
  }, [liste, premierTrait]);

  return { corps, nombre, premierTrait };
}
