// What the module screen asks a team member's device to send to the main device, and what the
// device answers: the contract between the screen's writer and the team client.

import type { Fiche } from '../modules/types';

/** A change sent by a team member's device to the main device. */
export type Changement =
  | { type: 'upsert'; table: string; fiche: Fiche; base_version: number; /** The record the edit started from, if any. */ base?: Fiche }
  | { type: 'delete'; table: string; id: string };

/** The main device's answer to a change, as the sharing client reports it. */
export interface ReponseChangement {
  statut: 'accepte' | 'hors_ligne' | 'conflit' | 'refuse';
  message?: string;
  fiche?: Fiche;
  /** With a conflict: the main device's current record, which the stale change did not replace. */
  current?: Fiche;
}
