// The record envelope: the bookkeeping fields every stored record carries. Only the save
// below sets them; nothing else touches `version_enregistrement` or `op_uuid`.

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
  const versionStockee = stockee?.version_enregistrement;
  const version = typeof versionStockee === 'number' && Number.isFinite(versionStockee) ? versionStockee : 0;
  const estExemple = valeurs.est_exemple ?? stockee?.est_exemple ?? false;
  return {
    ...stockee,
    ...valeurs,
    id: contexte.id,
    op_uuid: contexte.opUuid,
    version_enregistrement: version + 1,
    cree_le: texteNonVide(stockee?.cree_le) ?? contexte.maintenant,
    modifie_le: contexte.maintenant,
    est_exemple: estExemple === true,
    est_formation: contexte.formation,
  };
}
