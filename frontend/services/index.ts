// The services shared by the shell and its screens. The shell builds them once with the page's
// real adapters (coquille/creerServices.ts); tests build their own with in-memory doubles.

import type { ClientEquipe } from '../equipe/clientEquipe';
import type { ServicePartage } from '../equipe/partage';
import type { ServiceConflits } from './conflits';
import type { ServiceDonnees } from './etatDonnees';
import type { ServiceSession } from './session';

export interface ServicesCoquille {
  session: ServiceSession;
  donnees: ServiceDonnees;
  partage: ServicePartage;
  clientEquipe: ClientEquipe;
  conflits: ServiceConflits;
}
