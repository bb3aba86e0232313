// The record envelope: the bookkeeping fields every stored record carries. One function,
// `tamponnerEnveloppe`, sets them for every writer (the store's save, example loading, the
// record a team device sends); records received from elsewhere are written with their own
// envelope through `enveloppeRecue`. Nothing else touches `version_enregistrement` or `op_uuid`.

import type { Fiche, ValeursFiche } from '../modules/types';

/** The envelope fields, as other parts tell bookkeeping from business values. */
export const CHAMPS_ENVELOPPE = [
  'id',
  'op_uuid',
  'version_enregistrement',
  'cree_le',
  'modifie_le',
  'est_exemple',
  'est_formation',
] as const;

export function estChampEnveloppe(cle: string): boolean {
  return (CHAMPS_ENVELOPPE as readonly string[]).includes(cle);
}

/** A non-empty text given by the caller, else undefined. */
export function texteNonVide(valeur: unknown): string | undefined {
  return typeof valeur === 'string' && valeur !== '' ? valeur : undefined;
}

/** The stored version of a record: a finite number, else 0 (a record never written). */
export function versionStockee(fiche: Partial<Fiche> | undefined): number {
  const v = fiche?.version_enregistrement;
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

/** What one write decides; the stamp turns it into the envelope. */
export interface Tampon {
  id: string;
  opUuid: string;
  /** The version the write starts from (0 for a new record): the record gets this plus 1. */
  versionPrecedente: number;
  /** The creation instant kept from the stored record, if any; else the record is created now. */
  creeLe?: string;
  /** UTC ISO instant of the write. */
  maintenant: string;
  estExemple: boolean;
  formation: boolean;
}

/**
 * The record a write stores: the given values, then the whole envelope over them. Whatever
 * envelope values the caller passed in `valeurs` are replaced.
 */
export function tamponnerEnveloppe(valeurs: ValeursFiche, t: Tampon): Fiche {
  return {
    ...valeurs,
    id: t.id,
    op_uuid: t.opUuid,
    version_enregistrement: t.versionPrecedente + 1,
    cree_le: texteNonVide(t.creeLe) ?? t.maintenant,
    modifie_le: t.maintenant,
    est_exemple: t.estExemple,
    est_formation: t.formation,
  };
}

export interface ContexteEnregistrement {
  id: string;
  opUuid: string;
  /** UTC ISO instant of the save. */
  maintenant: string;
  formation: boolean;
}

/**
 * The record a save writes: the stored fields, overwritten by the given values (a save
 * merges, it does not replace), then the envelope. The version, dates and training flag the
 * caller may have passed are ignored; `est_exemple` is taken like a field value.
 */
export function construireFiche(
  stockee: Fiche | undefined,
  valeurs: ValeursFiche,
  contexte: ContexteEnregistrement,
): Fiche {
  const estExemple = valeurs.est_exemple ?? stockee?.est_exemple ?? false;
  return tamponnerEnveloppe(
    { ...stockee, ...valeurs },
    {
      id: contexte.id,
      opUuid: contexte.opUuid,
      versionPrecedente: versionStockee(stockee),
      creeLe: stockee?.cree_le,
      maintenant: contexte.maintenant,
      estExemple: estExemple === true,
      formation: contexte.formation,
    },
  );
}

/**
 * A record received from elsewhere (a package, the other side of a conflict) is written
 * exactly as received, envelope included: nothing is stamped. Only a record without a text
 * `id` is refused, since the table could not key it.
 */
export function enveloppeRecue(fiche: Fiche): Fiche {
  if (texteNonVide(fiche?.id) === undefined) throw new Error('Fiche sans identifiant.');
  return fiche;
}
