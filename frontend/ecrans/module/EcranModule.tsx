// The `module` screen as the shell places it: the current module, account, rights, settings and
// training mode come from the shell; the records from this device's store. A team member's device
// hands `ModuleMetier` its snapshot and change sender instead (see ecriture.ts).

import { useMemo } from 'preact/hooks';
import { moduleParId, MODULES } from '../../modules/registre';
import type { Fiche } from '../../modules/types';
import { useAffichage, useDonnees, useNavigation, useServices, useSession } from '../../services/contextes';
import { useService } from '../../services/useService';
import { accesLocal, accesSecondaire } from './ecriture';
import { ModuleMetier } from './ModuleMetier';

export function EcranModule() {
  const { droits, secondaire, utilisateur } = useSession();
  const { telephone } = useAffichage();
  const { moduleCourant, ouvrirModule, signalerVueModule, signalerFormulaireModifie, intercepterRetour } = useNavigation();
  const { structure, signalerDonneesModifiees, modeFormation } = useDonnees();
  const module = moduleParId(moduleCourant) ?? MODULES[0];
  const client = useServices().clientEquipe;
  const { tables } = useService(client);
  // Outside training a team device reads the snapshot and sends its changes to the main device.
  const distant = secondaire && !modeFormation;
  const acces = useMemo(
    () => (distant ? accesSecondaire(module, tables as Readonly<Record<string, readonly Fiche[]>>, (ch) => client.envoyerMutation(ch)) : accesLocal(module, utilisateur, modeFormation)),
    [module, utilisateur, modeFormation, distant, distant ? tables : null],
  );
  return (
    <ModuleMetier
      module={module}
      utilisateur={utilisateur}
      peutEcrire={droits.peutEcrire}
      peutSupprimer={droits.peutSupprimer}
      structure={structure}
      formation={modeFormation}
      telephone={telephone}
      acces={acces}
      versionDonnees={distant ? tables : undefined}
      surDonneesModifiees={signalerDonneesModifiees}
      surFormulaireModifie={signalerFormulaireModifie}
      surVueChangee={signalerVueModule}
      surEntrainement={() => ouvrirModule(module.id, { formation: true })}
      intercepterRetour={intercepterRetour}
    />
  );
}
