// The sharing card of the team screen: the server's badge and switch, and while it runs the team
// devices connected to it, each with its revocation button. Outcomes go to the screen's message line.

import type { SessionWifi } from '../../hote';
import { libelleRole } from '../../securite/droits';
import { useServices } from '../../services/contextes';
import { Icone } from '../../ui/Icone';
import { useService } from '../../services/useService';

/** A last-activity instant as the local time of day, in the French form (14:05:09). */
export function heureActivite(ms: number): string {
  return new Date(ms).toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit', second: '2-digit' });
}

export function CartePartage(p: {
  occupe: boolean;
  surBasculer: () => void;
  surRevoquer: (session: SessionWifi) => void;
}) {
  const { partage } = useServices();
  const { serveur } = useService(partage);
  const actif = serveur.actif;

  return (
    <section class="zerpal-card zerpal-equipe-carte" aria-labelledby="titre-partage" data-testid="carte-partage">
      <h2 id="titre-partage">
        <Icone nom="partage" />
        Partage Wi-Fi local multi-appareils
      </h2>
      <p>
        Transformez cet appareil maître en serveur Wi-Fi local (zéro cloud). Vos collaborateurs se connectent via leur
        navigateur ou QR Code sur le même réseau Wi-Fi.
      </p>
      <div class="zerpal-rangee-boutons">
        <span class={`zerpal-badge ${actif ? 'zerpal-badge-vert' : 'zerpal-badge-gris'}`} data-testid="badge-partage">
          {actif ? `Actif · ${serveur.url_base}` : 'Serveur Wi-Fi arrêté'}
        </span>
        <button
          type="button"
          class={`zerpal-bouton ${actif ? 'zerpal-bouton-danger' : 'zerpal-bouton-principal'}`}
          disabled={p.occupe}
          onClick={p.surBasculer}
          data-testid="bouton-partage-wifi"
        >
          {actif ? 'Arrêter le partage Wi-Fi' : 'Activer le partage Wi-Fi local'}
        </button>
      </div>
      {actif && (
        <>
          <h3>Appareils secondaires connectés ({serveur.sessions.length})</h3>
          {serveur.sessions.length === 0 ? (
            <p data-testid="aucun-appareil">
              Aucun collaborateur connecté pour le moment. Créez un collaborateur ci-dessous et partagez-lui son QR Code
              ou son lien d'invitation (15 min).
            </p>
          ) : (
            <div class="zerpal-table-cadre" tabIndex={0} aria-label="Appareils secondaires connectés">
              <table class="zerpal-table zerpal-table-empilee" data-testid="table-appareils">
                <thead>
                  <tr>
                    <th scope="col">Collaborateur</th>
                    <th scope="col">Rôle</th>
                    <th scope="col">Appareil</th>
                    <th scope="col">Dernière activité</th>
                    <th scope="col">Action</th>
                  </tr>
                </thead>
                <tbody>
                  {serveur.sessions.map((s) => (
                    <tr key={s.token}>
                      <td data-libelle="Collaborateur">{`${s.nom_complet} (${s.identifiant})`}</td>
                      <td data-libelle="Rôle">{libelleRole(s.role)}</td>
                      <td data-libelle="Appareil">{s.device_label}</td>
                      <td data-libelle="Dernière activité">{heureActivite(s.derniere_activite_ms)}</td>
                      <td data-libelle="Action">
                        <button type="button" class="zerpal-bouton zerpal-bouton-danger" disabled={p.occupe} onClick={() => p.surRevoquer(s)}>
                          Révoquer cet appareil
                        </button>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </>
      )}
    </section>
  );
}
