// The figures of a benchmark page, as bench/commun/banc-navigateur.mjs reads them from
// `window.resultatsBanc` once the page has measured.

export interface Mesure {
  nom: string;
  valeur: number;
  unite: string;
  /** The goal as text ("<= 3000", ">= 0.5"), where the figure has one. */
  objectif?: string;
}

declare global {
  interface Window {
    resultatsBanc?: { mesures?: Mesure[]; erreur?: string };
  }
}

/** Leaves the figures, or the error that stopped the measures, on `window` for the driver. */
export function publierResultats(mesures: Promise<Mesure[]>): void {
  mesures.then(
    (m) => {
      window.resultatsBanc = { mesures: m };
    },
    (e: unknown) => {
      window.resultatsBanc = { erreur: e instanceof Error ? `${e.name}: ${e.message}` : String(e) };
    },
  );
}
