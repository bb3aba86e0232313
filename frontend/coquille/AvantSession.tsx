// What shows before a session is open: the loading text, a start that failed, a team member's
// device before its login, the first-run assistant and the PIN screen. Each is the header (when
// there is one) and a single screen.

import { NOM_APPLICATION } from '../commun/constantes';
import type { Structure } from '../documents/structure';
import type { ServicesCoquille } from '../services';
import { ContexteServices } from '../services/contextes';
import type { Disposition } from '../services/disposition';
import type { CompteLocal, PhaseSession } from '../services/session';
import { Assistant } from '../ecrans/assistant/Assistant';
import { EcranPin } from '../ecrans/pin/EcranPin';
import { ecranConnexionSecondaire } from './ecrans';
import { EnTete } from './EnTete';
import type { Chargement } from './useDemarrage';

export type PhaseAvantSession = Exclude<Chargement | PhaseSession, 'pret' | 'ouvert'>;

interface Props {
  phase: PhaseAvantSession;
  disposition: Disposition;
  services: ServicesCoquille;
  erreurDemarrage: string;
  comptes: readonly CompteLocal[];
  motif: string;
  surDeverrouille: (compte: CompteLocal, tous?: CompteLocal[]) => void;
  surTerminerAssistant: (identifiant: string, pin: string, structure: Structure) => Promise<void>;
}

export function AvantSession(p: Props) {
  const classe = `zerpal-app zerpal-${p.disposition}`;
  switch (p.phase) {
    case 'chargement':
      return <div class="zerpal-chargement">Chargement de {NOM_APPLICATION}...</div>;
    case 'erreur':
      return (
        <div class={classe}>
          <EnTete disposition={p.disposition} />
          <main class="zerpal-centre">
            <div class="zerpal-message zerpal-message-erreur" role="alert">
              <span>{p.erreurDemarrage}</span>
            </div>
          </main>
        </div>
      );
    case 'secondaire': {
      // A team member's device before its login: the header and the join-and-login screen only.
      const Connexion = ecranConnexionSecondaire();
      return (
        <ContexteServices.Provider value={p.services}>
          <div class={classe}>
            <EnTete disposition={p.disposition} />
            {Connexion && <Connexion />}
          </div>
        </ContexteServices.Provider>
      );
    }
    case 'assistant':
      return (
        <div class={classe}>
          <EnTete disposition={p.disposition} logoFabricant />
          <Assistant surTerminer={p.surTerminerAssistant} />
        </div>
      );
    case 'verrouille':
      return (
        <div class={classe}>
          <EnTete disposition={p.disposition} />
          <EcranPin key={p.motif + p.comptes.length} comptes={p.comptes} motif={p.motif} surDeverrouille={p.surDeverrouille} />
        </div>
      );
  }
}
