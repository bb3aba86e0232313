// The pending conflicts: versions of a record that disagree, from a package import or from a team
// device's refused change, waiting for the user's choice in the dialog shown over every screen.
// Kept in arrival order for the life of the page, never stored.

import { Service } from '../commun/service';
import type { ConflitEnAttente } from '../equipe/conflitEnAttente';

export type { ConflitEnAttente, Fiche } from '../equipe/conflitEnAttente';

export class ServiceConflits extends Service<readonly ConflitEnAttente[]> {
  constructor() {
    super([]);
  }

  ajouter(...conflits: ConflitEnAttente[]): void {
    if (conflits.length) this.publier([...this.get(), ...conflits]);
  }

  /** Takes a conflict out of the list once its choice is applied; the dialog then shows the next one. */
  resoudre(conflit: ConflitEnAttente): void {
    const reste = this.get().filter((c) => c !== conflit);
    if (reste.length !== this.get().length) this.publier(reste);
  }

  /** Puts `nouveau` where `ancien` was (the record moved while its conflict waited). */
  remplacer(ancien: ConflitEnAttente, nouveau: ConflitEnAttente): void {
    if (this.get().includes(ancien)) this.publier(this.get().map((c) => (c === ancien ? nouveau : c)));
  }

  /** "Reporter" and the back action: every pending conflict is forgotten. */
  toutReporter(): void {
    if (this.get().length) this.publier([]);
  }
}
