// The `module` screen as the shell places it: the current module, account, rights, settings and
// training mode come from the shell; the records from this device's store. A team member's device
// hands `ModuleMetier` its snapshot and change sender instead (see ecriture.ts).

import { useMemo } from 'preact/hooks';
import { moduleParId, MODULES } from '../modules/registre';
import { useCoquille } from '../shell/contexte';
import { accesLocal } from './ecriture';
import { ModuleMetier } from './ModuleMetier';

export function EcranModule() {
  const c = useCoquille();
  const module = moduleParId(c.moduleCourant) ?? MODULES[0];
  const acces = useMemo(
    () => accesLocal(module, c.utilisateur, c.modeFormation),
    [module, c.utilisateur, c.modeFormation],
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
      surDonneesModifiees={c.signalerDonneesModifiees}
      surFormulaireModifie={c.signalerFormulaireModifie}
      surVueChangee={c.signalerVueModule}
      surEntrainement={() => c.ouvrirModule(module.id, { formation: true })}
      intercepterRetour={c.intercepterRetour}
    />
  );
}
