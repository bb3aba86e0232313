// The width of an element, measured before the first paint and again whenever it is resized.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';

export function useLargeurObservee<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  const [largeur, setLargeur] = useState<number | null>(null);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    setLargeur(element.clientWidth || null);
    if (typeof ResizeObserver === 'undefined') return;
    const observateur = new ResizeObserver(() => setLargeur(element.clientWidth || null));
    observateur.observe(element);
    return () => observateur.disconnect();
  }, []);
  return [ref, largeur] as const;
}

/** The label font of the form (0.86 rem), in pixels. */
export function taillePoliceLibelle(): number {
  const racine = typeof document === 'undefined' ? null : document.documentElement;
  const base = racine ? parseFloat(getComputedStyle(racine).fontSize) : NaN;
  return (Number.isFinite(base) ? base : 16) * 0.86;
}
