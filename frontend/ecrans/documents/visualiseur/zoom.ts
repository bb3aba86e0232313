// Zoom of the A4 viewer: fit to the width (the default), fit the whole page, or a manual scale
// changed by steps. Pure arithmetic, so the bounds and roundings are tested directly.

export type ModeZoom = 'width' | 'page' | 'manual';

export const ZOOM_MIN = 0.2;
export const ZOOM_MAX = 2;
export const PAS_ZOOM = 0.12;
/** Automatic modes ignore changes smaller than this, so a scroll bar appearing cannot make the scale oscillate. */
export const SEUIL_CHANGEMENT_AUTO = 0.004;
const MARGE_SCENE_PX = 20;
const DISPONIBLE_MIN_PX = 240;

const arrondi = (v: number, decimales: number) => Math.round(v * 10 ** decimales) / 10 ** decimales;
export const borner = (v: number) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, v));

export interface Mesures {
  largeurScene: number;
  hauteurScene: number;
  largeurFeuille: number;
  /** Nominal sheet height; the real content may be taller. */
  hauteurFeuille: number;
  hauteurContenu: number;
}

/** The scale of an automatic mode, or null in manual mode. */
export function echelleAuto(mode: ModeZoom, m: Mesures): number | null {
  if (mode === 'manual') return null;
  const largeur = Math.max(DISPONIBLE_MIN_PX, m.largeurScene - MARGE_SCENE_PX);
  const hauteur = Math.max(DISPONIBLE_MIN_PX, m.hauteurScene - MARGE_SCENE_PX);
  const parLargeur = largeur / m.largeurFeuille;
  const echelle =
    mode === 'width'
      ? Math.min(1, parLargeur)
      : Math.min(1, parLargeur, hauteur / Math.max(m.hauteurFeuille, m.hauteurContenu));
  return borner(arrondi(echelle, 4));
}

/** The scale to show after a measurement: small automatic changes keep the current one. */
export function echelleApresMesure(mode: ModeZoom, actuelle: number, m: Mesures): number {
  const auto = echelleAuto(mode, m);
  if (auto === null || Math.abs(auto - actuelle) < SEUIL_CHANGEMENT_AUTO) return actuelle;
  return auto;
}

export function zoomAvant(echelle: number): number {
  return borner(arrondi(echelle + PAS_ZOOM, 3));
}
export function zoomArriere(echelle: number): number {
  return borner(arrondi(echelle - PAS_ZOOM, 3));
}

/** Size of the frame that holds the scaled sheet, rounded up to whole pixels. */
export function tailleCadre(echelle: number, largeur: number, hauteur: number): { largeur: number; hauteur: number } {
  return { largeur: Math.ceil(largeur * echelle), hauteur: Math.ceil(hauteur * echelle) };
}
