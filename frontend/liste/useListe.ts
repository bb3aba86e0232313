// The module screen's list, in one hook: its records read and kept up to date (useFiches), the
// records visible for the list state (status filter, search and sort over the prepared list), the
// indicators over them, and the head kept for the next session while the list is in its initial
// state. The screen draws what it returns.

import { useEffect, useMemo, useRef } from 'preact/hooks';
import { calculerIndicateurs, type ValeurIndicateur } from '../modules/registre';
import type { DefinitionModule, Fiche } from '../modules/types';
import type { SourceListe } from './lecture';
import type { SensTri } from './ordre';
import { listePreparee, retenirDepuis, type Retenue } from './preparee';
import { FILTRE_TOUS, type EtatListe } from './regles';
import { LIGNES_INITIALES } from './tetes';
import { useFiches } from './useFiches';

export interface ListeModule {
  /** Every record of the mode in base order; null while the table is first read. */
  fiches: Fiche[] | null;
  /** The records the list shows, in list order. */
  visibles: Fiche[];
  /** The visible records are last session's first rows, shown until the table is read. */
  apercu: boolean;
  indicateurs: ValeurIndicateur[];
  chargeEnCours: boolean;
  /** Reads the table again (nothing to read if its mark is unchanged); resolves once the list shows it. */
  charger: () => Promise<void>;
}

export interface ProprietesListe {
  module: DefinitionModule;
  formation: boolean;
  source: SourceListe;
  /** Changes when fresh data arrives from elsewhere: the table is read again. */
  versionDonnees: unknown;
  etat: EtatListe;
  /** After each reading, with the records read. */
  surLues: (fiches: readonly Fiche[]) => void;
  surErreur: (texte: string) => void;
}

export function useListe({ module, formation, source, versionDonnees, etat, surLues, surErreur }: ProprietesListe): ListeModule {
  const { fiches, apercu, chargeEnCours, charger, retenirTete } = useFiches(module, formation, source, versionDonnees, surLues, surErreur);

  // Sort, status filter and search work on positions in the records read (see preparee.ts); only
  // the visible records are put together.
  const preparee = useMemo(() => (fiches ? listePreparee(fiches) : null), [fiches]);
  const ordre = useMemo(
    () => (preparee ? preparee.ordre(module, etat.triColonne, etat.triSens) : null),
    [module, preparee, etat.triColonne, etat.triSens],
  );
  const retenue = useRef<Retenue>(null);
  const gardes = useMemo(() => {
    if (!preparee) return null;
    retenue.current = retenirDepuis(module, preparee, etat, retenue.current);
    return retenue.current.gardes;
  }, [module, preparee, etat.filtre, etat.recherche]);
  const positions = useMemo(() => (preparee ? preparee.positions(ordre, gardes) : null), [preparee, ordre, gardes]);
  // Before the table is read, last time's first rows stand for the list while it is in the same
  // initial state; a search, a filter or another sort waits for the whole table.
  const listeInitiale = (tri: { triColonne: string; triSens: SensTri }): boolean =>
    etat.recherche === '' && etat.filtre === FILTRE_TOUS && etat.triColonne === tri.triColonne && etat.triSens === tri.triSens;
  const apercuMontre = fiches === null && apercu !== null && listeInitiale(apercu.tete) ? apercu.fiches : null;
  const visibles = useMemo(() => (preparee ? preparee.fichesAux(positions) : (apercuMontre ?? [])), [preparee, positions, apercuMontre]);
  useEffect(() => {
    const tri = { triColonne: module.triDefaut.colonne, triSens: module.triDefaut.sens };
    if (fiches !== null && !chargeEnCours && listeInitiale(tri))
      retenirTete(visibles.slice(0, LIGNES_INITIALES).map((f) => f.id), visibles.length <= LIGNES_INITIALES, tri.triColonne, tri.triSens);
  }, [visibles, chargeEnCours]);
  const indicateurs = useMemo(
    () => (preparee ? preparee.indicateurs(module, positions) : calculerIndicateurs(module, [])),
    [module, preparee, positions],
  );

  return { fiches, visibles, apercu: apercuMontre !== null, indicateurs, chargeEnCours, charger };
}
