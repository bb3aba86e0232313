// The firewall notice under the sharing card: once sharing runs on the desktop host, the host is
// asked what the firewall says of the team port, and a notice shows only when the team would be
// blocked or when it could not be told.

import { useEffect, useState } from 'preact/hooks';
import './avisPareFeu.css';
import { hoteReel, type AdaptateurHote } from '../../hote';
import { useServices } from '../../services/contextes';
import { useService } from '../../services/useService';
import { LIMITE_CONTROLE, avisPareFeu, type AvisPareFeu as Avis } from './messagePareFeu';

export function AvisPareFeu(p: { hote?: AdaptateurHote }) {
  const hote = p.hote ?? hoteReel;
  const { partage } = useServices();
  const { serveur } = useService(partage);
  const [avis, setAvis] = useState<Avis | null>(null);

  useEffect(() => {
    setAvis(null);
    if (!serveur.actif || !hote.disponible()) return;
    let valide = true;
    hote
      .invoquer('etat_pare_feu', { port: serveur.port })
      .then((etat) => valide && setAvis(avisPareFeu(etat)))
      // A host that cannot answer says nothing about the firewall: nothing is shown rather than a guess.
      .catch(() => valide && setAvis(null));
    return () => {
      valide = false;
    };
  }, [serveur.actif, serveur.port]);

  if (!avis) return null;
  return (
    <div
      class={`zerpal-card zerpal-equipe-pare-feu zerpal-equipe-pare-feu-${avis.niveau}`}
      role={avis.niveau === 'alerte' ? 'alert' : 'status'}
      data-testid="avis-pare-feu"
    >
      <p>{avis.texte}</p>
      <p class="zerpal-equipe-pare-feu-limite">{LIMITE_CONTROLE}</p>
    </div>
  );
}
