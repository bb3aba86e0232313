// Types of figure.mjs for the TypeScript benchmark files.
export interface Figure {
  banc: string;
  mesure: string;
  valeur: number | null;
  unite: string;
  objectif: string | null;
  atteint: boolean | null;
  charge: number | null;
}
export function objectifAtteint(valeur: number, objectif: string | null | undefined): boolean | null;
export function construireFigure(banc: string, mesure: string, valeur: number, unite: string, objectif?: string | null): Figure;
export function figure(banc: string, mesure: string, valeur: number, unite: string, objectif?: string | null): Figure;
export function pourBanc(banc: string): (mesure: string, valeur: number, unite: string, objectif?: string | null) => Figure;
