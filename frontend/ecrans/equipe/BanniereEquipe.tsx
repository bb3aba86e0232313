// The status band of a team member's device, above the header while a session is open: online
// or offline, who is signed in, how many changes wait, "Synchroniser" and "Déconnexion".

import { libelleRole } from '../../securite/droits';
import { useService } from '../../services/useService';
import type { ClientEquipe } from '../../equipe/clientEquipe';
import './appareilEquipe.css';

export function BanniereEquipe({ client }: { client: ClientEquipe }) {
  const { enLigne, compte, file, avis, fileNonStockee, deconnexionADemander } = useService(client);
  if (!compte) return null;
  const nom = String(compte.nom_complet ?? compte.identifiant ?? '');
  return (
    <>
    <div class={enLigne ? 'zerpal-banniere-equipe' : 'zerpal-banniere-equipe zerpal-hors-ligne'} role="status" data-testid="banniere-equipe">
      <span class="zerpal-banniere-equipe-texte">
        {enLigne ? 'Connecté au Wi-Fi équipe' : 'Hors ligne (brouillons locaux actifs)'} · {nom} ({libelleRole(compte.role)})
        {file.length > 0 && ` · ${file.length} opération(s) en attente`}
        {file.length > 0 && fileNonStockee && ' (non enregistrées dans le navigateur : gardez cette page ouverte)'}
      </span>
      <span class="zerpal-banniere-equipe-boutons">
        <button type="button" class="zerpal-bouton" onClick={() => void client.synchroniser()}>Synchroniser</button>
        <button type="button" class="zerpal-bouton" onClick={() => void client.deconnecter()}>Déconnexion</button>
      </span>
    </div>
    {deconnexionADemander && (
      <div class="zerpal-banniere-equipe zerpal-banniere-equipe-avis" role="alert" data-testid="confirmation-deconnexion-equipe">
        <span class="zerpal-banniere-equipe-texte">{deconnexionADemander}</span>
        <span class="zerpal-banniere-equipe-boutons">
          <button type="button" class="zerpal-bouton" onClick={() => void client.deconnecter(true)}>Se déconnecter quand même</button>
          <button type="button" class="zerpal-bouton" onClick={() => client.annulerDeconnexion()}>Rester connecté</button>
        </span>
      </div>
    )}
    {avis && (
      <div class="zerpal-banniere-equipe zerpal-banniere-equipe-avis" role="alert" data-testid="avis-equipe">
        <span class="zerpal-banniere-equipe-texte">{avis}</span>
        <span class="zerpal-banniere-equipe-boutons">
          <button type="button" class="zerpal-bouton" onClick={() => client.effacerAvis()}>Fermer</button>
        </span>
      </div>
    )}
    </>
  );
}
