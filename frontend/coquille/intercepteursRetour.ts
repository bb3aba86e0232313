// The layers that may consume a back request, by level: a dialog or panel registers itself while
// it is open and is offered the request before the history is popped.

import type { NiveauRetour } from '../services/navigation';

export class IntercepteursRetour {
  private readonly parNiveau = new Map<NiveauRetour, Set<() => boolean>>();

  /** Registers a handler that returns true when it consumed the request; returns its removal. */
  ajouter(niveau: NiveauRetour, gestionnaire: () => boolean): () => void {
    const ensemble = this.parNiveau.get(niveau) ?? new Set<() => boolean>();
    ensemble.add(gestionnaire);
    this.parNiveau.set(niveau, ensemble);
    return () => void ensemble.delete(gestionnaire);
  }

  /** Offers the request to the level's handlers in the order they came; true once one consumed it. */
  essayer(niveau: NiveauRetour): boolean {
    for (const gestionnaire of this.parNiveau.get(niveau) ?? []) if (gestionnaire()) return true;
    return false;
  }
}
