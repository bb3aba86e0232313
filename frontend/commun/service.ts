// The base of the shell's services: one immutable state, replaced whole, and listeners told of
// each replacement. Screens read a service with `useService`; tests read `get()` directly.

export type Desabonnement = () => void;

export interface Lisible<E> {
  get(): E;
  subscribe(ecouteur: () => void): Desabonnement;
}

export class Service<E> implements Lisible<E> {
  private etat: E;
  private readonly ecouteurs = new Set<() => void>();

  constructor(initial: E) {
    this.etat = Object.freeze(initial);
  }

  get(): E {
    return this.etat;
  }

  subscribe(ecouteur: () => void): Desabonnement {
    this.ecouteurs.add(ecouteur);
    return () => void this.ecouteurs.delete(ecouteur);
  }

  /** Replaces the state; listeners run only when something was replaced. */
  protected publier(suivant: E): void {
    if (Object.is(suivant, this.etat)) return;
    this.etat = Object.freeze(suivant);
    for (const e of [...this.ecouteurs]) e();
  }
}
