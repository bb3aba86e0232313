// What the frame decides from the window beyond the layout: the on-screen keyboard guess and the
// fitting of the header title on phones.

const TYPES_SANS_CLAVIER = new Set(['checkbox', 'radio', 'range', 'file', 'button', 'submit', 'reset', 'color', 'image', 'hidden']);

/** Elements whose focus brings up an on-screen keyboard (text boxes, text areas, drop-downs). */
export function ouvreClavier(element: Element | null): boolean {
  if (!element) return false;
  const nom = element.tagName;
  if (nom === 'TEXTAREA' || nom === 'SELECT') return true;
  if (nom !== 'INPUT') return false;
  return !TYPES_SANS_CLAVIER.has(((element as HTMLInputElement).type || 'text').toLowerCase());
}

export function clavierOuvert(
  largeurFenetre: number,
  hauteurFenetre: number,
  hauteurVisible: number,
  focus: Element | null,
): boolean {
  if (largeurFenetre >= 640) return false;
  return hauteurVisible < 0.78 * hauteurFenetre || ouvreClavier(focus);
}

export interface AjustementTitre {
  taillePx: number;
  espacementEm: number;
}

/**
 * Shrinks the header title until it fits its box: size first down to 11.2 px, then letter spacing
 * down to -0.04 em, then size again down to 10 px; at most 60 steps. `largeur` measures the title
 * at a given size and spacing.
 */
export function ajusterTitre(largeur: (t: AjustementTitre) => number, largeurBoite: number): AjustementTitre {
  const r: AjustementTitre = { taillePx: 16.5, espacementEm: 0 };
  if (largeurBoite < 40) return r;
  for (let i = 0; i < 60 && largeur(r) > largeurBoite + 0.5; i++) {
    if (r.taillePx > 11.2) {
      r.taillePx = Math.max(11.2, arrondir(r.taillePx - 0.4));
    } else if (r.espacementEm > -0.04) {
      r.espacementEm = Math.max(-0.04, arrondir(r.espacementEm - 0.005));
    } else if (r.taillePx > 10) {
      r.taillePx = Math.max(10, arrondir(r.taillePx - 0.3));
    } else {
      break;
    }
  }
  return r;
}

// Keeps the stepped values exact (16.5 - 0.4 * n drifts in binary floating point).
const arrondir = (n: number): number => Math.round(n * 1000) / 1000;
