// The last package or conflict message, kept for the team screen: a conflict is settled in the
// dialog above whatever screen is open, and its message waits here until the team screen shows it
// (at once when it is open, else when it next opens). A message shown is taken: it is not shown twice.

import { useEffect } from 'preact/hooks';
import { Service } from '../../commun/service';

export interface AnnonceSync {
  texte: string;
  erreur: boolean;
}

export class ServiceAnnonceSync extends Service<AnnonceSync | null> {
  constructor() {
    super(null);
  }

  annoncer(texte: string, erreur = false): void {
    this.publier({ texte, erreur });
  }

  /** The waiting message, taken out; null when none waits. */
  prendre(): AnnonceSync | null {
    const a = this.get();
    if (a) this.publier(null);
    return a;
  }
}

export const annonceSync = new ServiceAnnonceSync();

/** Hands `montrer` the message waiting when the screen opens, then each new one as it comes. */
export function useAnnoncesSync(montrer: (a: AnnonceSync) => void, service: ServiceAnnonceSync = annonceSync): void {
  useEffect(() => {
    const prendre = (): void => {
      const a = service.prendre();
      if (a?.texte) montrer(a);
    };
    prendre();
    return service.subscribe(prendre);
  }, [service]);
}
