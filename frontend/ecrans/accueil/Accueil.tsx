// The home screen: the studio's name, the session, the example loader, four indicators and the
// quick access to the five modules with their record counts.

import { useState } from 'preact/hooks';
import { MODULES } from '../../modules/registre';
import { paysParCode } from '../../documents/pays';
import { libelleRole } from '../../securite/droits';
import { chargerExemples } from '../../stockage/exemples';
import { useCoquille } from '../../coquille/contexte';
import { ecranDisponible } from '../../coquille/ecrans';
import { messageErreur } from '../../coquille/donnees';
import { Icone } from '../../ui/Icone';

interface Props {
  identifiantAppareil: string;
  /** Secondary device only: whether the main device answers. */
  enLigne?: boolean;
}

export function Accueil({ identifiantAppareil, enLigne }: Props) {
  const c = useCoquille();
  const [chargement, setChargement] = useState(false);
  const [message, setMessage] = useState('');
  const total = MODULES.reduce((somme, m) => somme + (c.comptesFiches[m.id] ?? 0), 0);
  const pays = paysParCode(c.structure.paysCode);
  const nom = String(c.compte?.nom_complet ?? '');
  const role = libelleRole(c.compte?.role);
  const afficherExemples = !c.secondaire && c.droits.peutEcrire && total === 0;

  const charger = async (): Promise<void> => {
    setChargement(true);
    setMessage('');
    try {
      await chargerExemples(c.utilisateur);
      c.signalerDonneesModifiees();
    } catch (err) {
      setMessage(messageErreur('Chargement des exemples impossible', err));
    } finally {
      setChargement(false);
    }
  };

  return (
    <div class="zerpal-ecran" data-testid="accueil">
      <div class="zerpal-accueil-entete">
        <div>
          <h1 class="zerpal-titre-ecran">Tableau de bord — {c.structure.nomOrganisme}</h1>
          {c.telephone ? (
            <div class="zerpal-puces">
              <span class="zerpal-puce">{pays.nom} · {c.structure.devise}</span>
              <span class="zerpal-puce">{nom} ({role})</span>
            </div>
          ) : (
            <p class="zerpal-sous-titre">
              {pays.nom} · {c.structure.devise} · Session : {nom} ({role})
            </p>
          )}
        </div>
        {(afficherExemples || ecranDisponible('aide')) && (
        <div class="zerpal-rangee-boutons">
          {afficherExemples && (
            <button type="button" class="zerpal-bouton zerpal-bouton-principal" disabled={chargement} onClick={charger} data-testid="charger-exemples-accueil">
              <Icone nom="exemples" />
              Charger des exemples (5 modules)
            </button>
          )}
          {ecranDisponible('aide') && (
            <button type="button" class="zerpal-bouton" onClick={() => c.ouvrirEcran('aide')}>
              <Icone nom="aide" />
              Guide interactif
            </button>
          )}
        </div>
        )}
      </div>
      {message && (
        <div class="zerpal-message zerpal-message-erreur" role="alert">
          <span>{message}</span>
        </div>
      )}
      <section class="zerpal-indicateurs" aria-label="Indicateurs">
        <div class="zerpal-card zerpal-indicateur">
          <span class="zerpal-indicateur-libelle">Total enregistrements</span>
          <span class="zerpal-indicateur-valeur" data-testid="kpi-total-fiches">{total}</span>
        </div>
        <div class="zerpal-card zerpal-indicateur">
          <span class="zerpal-indicateur-libelle">Modules intégrés</span>
          <span class="zerpal-indicateur-valeur">{MODULES.length}</span>
        </div>
        <div class="zerpal-card zerpal-indicateur">
          <span class="zerpal-indicateur-libelle">Rôle de la session</span>
          <span class="zerpal-indicateur-valeur" style={{ fontSize: '1.1rem' }}>{role}</span>
        </div>
        {c.secondaire ? (
          <div class="zerpal-card zerpal-indicateur">
            <span class="zerpal-indicateur-libelle">Mode collaborateur</span>
            <span class="zerpal-indicateur-valeur" style={{ fontSize: '1.1rem' }}>{enLigne ? 'Wi-Fi synchronisé' : 'Hors ligne'}</span>
          </div>
        ) : (
          <div class="zerpal-card zerpal-indicateur">
            <span class="zerpal-indicateur-libelle">ID court appareil</span>
            <span class="zerpal-indicateur-valeur zerpal-mono">{identifiantAppareil}</span>
          </div>
        )}
      </section>
      <section class="zerpal-card" aria-labelledby="titre-acces-rapide">
        <h2 id="titre-acces-rapide">Accès rapide aux cinq modules</h2>
        <div class="zerpal-acces-rapide">
          {MODULES.map((m) => (
            <button key={m.id} type="button" class="zerpal-acces-module" title={m.nom} onClick={() => c.ouvrirModule(m.id)}>
              <span class="zerpal-pastille">
                <Icone nom={m.icone} taille={20} />
              </span>
              {c.telephone ? (
                <span class="zerpal-acces-nom">{m.nomCourt || m.nom}</span>
              ) : (
                <span class="zerpal-acces-nom">
                  <span>{m.nomCourt || m.nom}</span>
                  <span class="zerpal-nom-secondaire">{m.nom}</span>
                </span>
              )}
              <span class="zerpal-badge" aria-label={`${c.comptesFiches[m.id] ?? 0} enregistrements`}>
                {c.comptesFiches[m.id] ?? 0}
              </span>
            </button>
          ))}
        </div>
      </section>
    </div>
  );
}
