// The services with the page's real adapters: the record store, the desktop host, the network and
// the browser's storages. `Application` builds them once.

import { hoteReel } from '../hote';
import { ClientEquipe } from '../equipe/clientEquipe';
import { adaptateursProprietaire } from '../equipe/branchementMaitre';
import { ServicePartage } from '../equipe/partage';
import { stockageLocal, stockageSession } from '../commun/stockageLocal';
import { horlogeReelle } from '../commun/horloge';
import type { ServicesCoquille } from '../services';
import { ServiceConflits } from '../services/conflits';
import { ServiceDonnees } from '../services/etatDonnees';
import { ServiceSession } from '../services/session';
import { compterFichesParModule, enregistrerStructureEnBase, lireComptes } from './donnees';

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
