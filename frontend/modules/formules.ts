// The formulas the module definitions are built from: automatic numbers, today's date,
// the two computed amounts and the three kinds of indicator.

import type { FormuleIndicateur, ValeursFiche } from './types';
import { enNombre } from './valeurs';

/** Status value that no module offers but a CSV import can bring in; left out of money sums. */
export const STATUT_ANNULEE = 'Annulée';

function deuxChiffres(n: number): string {
  return String(n).padStart(2, '0');
}

/** A local date as `JJ/MM/AAAA`. */
export function formaterDateJJMMAAAA(date: Date): string {
  return `${deuxChiffres(date.getDate())}/${deuxChiffres(date.getMonth() + 1)}/${date.getFullYear()}`;
}

/** Today's local date as `JJ/MM/AAAA`. */
export function dateDuJour(): string {
  return formaterDateJJMMAAAA(new Date());
}

/**
 * Automatic number "<PREFIXE>-<local year>-<last four digits of the millisecond clock>",
 * e.g. PRE-2026-0042. A proposal only: the suffix repeats every ten seconds and nothing
 * checks uniqueness.
 */
export function numeroAutomatique(prefixe: string, maintenant: Date = new Date()): string {
  const suffixe = String(maintenant.getTime() % 10000).padStart(4, '0');
  return `${prefixe}-${maintenant.getFullYear()}-${suffixe}`;
}

/** The `auto` of a numbering field. */
export function numerotation(prefixe: string): () => string {
  return () => numeroAutomatique(prefixe);
}

/** total: max(0, quantite × prix_unitaire). */
export function formuleTotal(valeurs: ValeursFiche): number {
  return Math.max(0, enNombre(valeurs.quantite) * enNombre(valeurs.prix_unitaire));
}

/**
 * remainder: max(0, total − montant_verse). The total is recomputed from its inputs, not
 * read from the stored `montant_total`, so a stale stored total cannot skew it.
 */
export function formuleReste(valeurs: ValeursFiche): number {
  return Math.max(0, formuleTotal(valeurs) - enNombre(valeurs.montant_verse));
}

/** Indicator: sum of a field over the records whose status is not "Annulée". */
export function sommeHorsAnnulees(cle: string): FormuleIndicateur {
  const formule = (fiches: readonly ValeursFiche[]) =>
    fiches.reduce((somme, f) => (f.statut === STATUT_ANNULEE ? somme : somme + enNombre(f[cle])), 0);
  return Object.assign(formule, { parFiche: (f: ValeursFiche) => (f.statut === STATUT_ANNULEE ? 0 : enNombre(f[cle])) });
}

/** Indicator: count of the records whose status equals the option. */
export function compterStatut(option: string): FormuleIndicateur {
  const formule = (fiches: readonly ValeursFiche[]) => fiches.filter((f) => f.statut === option).length;
  return Object.assign(formule, { parFiche: (f: ValeursFiche) => (f.statut === option ? 1 : 0) });
}

/** Indicator: count of all the records. */
export function compterTout(fiches: readonly ValeursFiche[]): number {
  return fiches.length;
}
compterTout.parFiche = (_f: ValeursFiche): number => 1;
