// The `module` screen as the shell places it: the current module, account, rights, settings and
// training mode come from the shell; the records from this device's store. A team member's device
// hands `ModuleMetier` its snapshot and change sender instead (see ecriture.ts).

import { useMemo } from 'preact/hooks';
import { moduleParId, MODULES } from '../../modules/registre';
import type { Fiche } from '../../modules/types';
import { useCoquille, useServices } from '../../coquille/contexte';
import { useService } from '../../services/useService';
import { accesLocal, accesSecondaire } from './ecriture';
import { ModuleMetier } from './ModuleMetier';

export function EcranModule() {
  const c = useCoquille();
  const module = moduleParId(c.moduleCourant) ?? MODULES[0];
  const client = useServices().clientEquipe;
  const { tables } = useService(client);
  // Outside training a team device reads the snapshot and sends its changes to the main device.
  const distant = c.secondaire && !c.modeFormation;
  const acces = useMemo(
    () => (distant ? accesSecondaire(module, tables as Readonly<Record<string, readonly Fiche[]>>, (ch) => client.envoyerMutation(ch)) : accesLocal(module, c.utilisateur, c.modeFormation)),
    [module, c.utilisateur, c.modeFormation, distant, distant ? tables : null],
  );
  return (
    <ModuleMetier
      module={module}
      utilisateur={c.utilisateur}
      peutEcrire={c.droits.peutEcrire}
      peutSupprimer={c.droits.peutSupprimer}
      structure={c.structure}
      formation={c.modeFormation}
      telephone={c.telephone}
      acces={acces}
      versionDonnees={distant ? tables : undefined}
      surDonneesModifiees={c.signalerDonneesModifiees}
      surFormulaireModifie={c.signalerFormulaireModifie}
      surVueChangee={c.signalerVueModule}
      surEntrainement={() => c.ouvrirModule(module.id, { formation: true })}
      intercepterRetour={c.intercepterRetour}
    />
  );
}
