// The main device's alert while the LAN server no longer takes its snapshots: team devices then
// work on old data and the owner's revocations do not reach them, which nothing else would show.

import type { Lisible } from '../shell/services/service';
import { useService } from '../shell/services/useService';
import type { EtatPartage } from './partage';
import './partage.css';

export function BannierePartage({ partage }: { partage: Lisible<EtatPartage> }) {
  const { alertePublication } = useService(partage);
  if (!alertePublication) return null;
  return (
    <div class="zerpal-banniere-partage" role="alert" data-testid="alerte-partage">
      {alertePublication}
    </div>
  );
}
