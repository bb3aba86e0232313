// The last package or conflict message, kept for the team screen: a conflict is settled in the
// dialog above whatever screen is open, and its message waits there until the screen shows it.

import { Service } from '../services/service';

export interface AnnonceSync {
  texte: string;
  erreur: boolean;
}

class ServiceAnnonceSync extends Service<AnnonceSync | null> {
  constructor() {
    super(null);
  }

  annoncer(texte: string, erreur = false): void {
    this.publier({ texte, erreur });
  }
}

export const annonceSync = new ServiceAnnonceSync();
