// A conflict waiting for the user's choice: two versions of a record that disagree, from a package
// import or from a team device's refused change.

export type Fiche = Record<string, unknown>;

export interface ConflitEnAttente {
  table: string;
  id: string;
  /** The record as this device holds it. */
  local: Fiche;
  /** The other side's record. */
  distant: Fiche;
  source: 'paquet' | 'wifi';
}

/** The pending-conflict list the conflict dialog shows, as a team device uses it. */
export interface ListeConflits {
  get(): readonly ConflitEnAttente[];
  ajouter(...conflits: ConflitEnAttente[]): void;
  resoudre(conflit: ConflitEnAttente): void;
}
