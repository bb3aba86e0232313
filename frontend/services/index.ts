// The shell's services with the page's real adapters. `Application` builds them once; tests build
// their own with in-memory doubles.

import { hoteReel } from '../hote';
import { ClientEquipe } from '../equipe/clientEquipe';
import { adaptateursProprietaire } from '../equipe/branchementMaitre';
import { ServicePartage } from '../equipe/partage';
import { stockageLocal, stockageSession } from '../commun/stockageLocal';
import { compterFichesParModule, enregistrerStructureEnBase, lireComptes } from '../coquille/donnees';
import { ServiceConflits } from './conflits';
import { ServiceDonnees } from './etatDonnees';
import { horlogeReelle } from '../commun/horloge';
import { ServiceSession } from './session';

export interface ServicesCoquille {
  session: ServiceSession;
  donnees: ServiceDonnees;
  partage: ServicePartage;
  clientEquipe: ClientEquipe;
  conflits: ServiceConflits;
}

export function creerServices(): ServicesCoquille {
  const session = new ServiceSession({ stockageSession: stockageSession(), lireComptes });
  const donnees = new ServiceDonnees({ enregistrerStructure: enregistrerStructureEnBase, compterFiches: compterFichesParModule });
  const partage = new ServicePartage({ hote: hoteReel, horloge: horlogeReelle });
  partage.brancherProprietaire(adaptateursProprietaire({
    comptesRecharges: async () => session.remplacerComptes(await lireComptes()),
    donneesModifiees: () => void donnees.rafraichirComptes(),
  }));
  const conflits = new ServiceConflits();
  return {
    session,
    donnees,
    partage,
    clientEquipe: new ClientEquipe({
      stockageSession: stockageSession(),
      stockageLocal: stockageLocal(),
      fetch: (entree, options) => fetch(entree, options),
      horloge: horlogeReelle,
      conflits,
      agent: globalThis.navigator?.userAgent ?? '',
    }),
    conflits,
  };
}
