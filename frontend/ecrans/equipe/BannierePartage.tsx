// The main device's notices about sharing that nothing else would show: the LAN server no longer
// takes its snapshots (team devices then work on old data and the owner's revocations do not reach
// them), and a team member's choice replaced values changed here.

import type { Lisible } from '../../commun/service';
import { useService } from '../../services/useService';
import type { EtatPartage } from '../../equipe/partage';
import './partage.css';

export function BannierePartage({ partage }: { partage: Lisible<EtatPartage> & { fermerAvisRemplacement(): void } }) {
  const { alertePublication, avisRemplacement } = useService(partage);
  if (!alertePublication && !avisRemplacement) return null;
  return (
    <>
      {alertePublication && (
        <div class="zerpal-banniere-partage" role="alert" data-testid="alerte-partage">
          {alertePublication}
        </div>
      )}
      {avisRemplacement && (
        <div class="zerpal-banniere-partage zerpal-banniere-partage--avis" role="status" data-testid="avis-remplacement">
          <span>{avisRemplacement}</span>
          <button type="button" class="zerpal-banniere-partage__fermer" onClick={() => partage.fermerAvisRemplacement()}>
            Fermer
          </button>
        </div>
      )}
    </>
  );
}
