// The clock adapter of the services: the current instant and repeated actions. The page uses the
// real one; tests use `HorlogeControlee` and move time forward themselves.

export interface Horloge {
  maintenant(): number;
  /** Runs `action` every `periodeMs` until the returned function is called. */
  repeter(action: () => void, periodeMs: number): () => void;
}

export const horlogeReelle: Horloge = {
  maintenant: () => Date.now(),
  repeter(action, periodeMs) {
    const id = setInterval(action, periodeMs);
    return () => clearInterval(id);
  },
};

/** A clock that moves only when told; due repetitions run in time order. */
export class HorlogeControlee implements Horloge {
  private instant: number;
  private suivant = 0;
  private readonly taches = new Map<number, { action: () => void; periode: number; echeance: number }>();

  constructor(depart = 0) {
    this.instant = depart;
  }

  maintenant(): number {
    return this.instant;
  }

  repeter(action: () => void, periodeMs: number): () => void {
    const id = this.suivant++;
    this.taches.set(id, { action, periode: periodeMs, echeance: this.instant + periodeMs });
    return () => void this.taches.delete(id);
  }

  avancer(ms: number): void {
    const fin = this.instant + ms;
    for (;;) {
      let prochaine: { id: number; echeance: number } | null = null;
      for (const [id, t] of this.taches) if (t.echeance <= fin && (!prochaine || t.echeance < prochaine.echeance)) prochaine = { id, echeance: t.echeance };
      if (!prochaine) break;
      const tache = this.taches.get(prochaine.id)!;
      this.instant = tache.echeance;
      tache.echeance += tache.periode;
      tache.action();
    }
    this.instant = fin;
  }

  get repetitions(): number {
    return this.taches.size;
  }
}
