// The home screen: the studio's name, the session, the example loader, four indicators and the
// quick access to the five modules with their record counts.

import { useState } from 'preact/hooks';
import { MODULES } from '../../modules/registre';
import { paysParCode } from '../../documents/pays';
import { libelleRole } from '../../securite/droits';
import { chargerExemples } from '../../stockage/exemples';
import { useAffichage, useDonnees, useNavigation, useSession } from '../../services/contextes';
import { messageErreur } from '../../commun/messageErreur';
import { Icone } from '../../ui/Icone';

interface Props {
  identifiantAppareil: string;
  /** Secondary device only: whether the main device answers. */
  enLigne?: boolean;
  /** Whether the help screen has joined the shell (it offers the interactive guide). */
  aideDisponible: boolean;
}

export function Accueil({ identifiantAppareil, enLigne, aideDisponible }: Props) {
  const { compte, droits, secondaire, utilisateur } = useSession();
  const { telephone } = useAffichage();
  const { ouvrirModule, ouvrirEcran } = useNavigation();
  const { structure, comptesFiches, signalerDonneesModifiees } = useDonnees();
  const [chargement, setChargement] = useState(false);
  const [message, setMessage] = useState('');
  const total = MODULES.reduce((somme, m) => somme + (comptesFiches[m.id] ?? 0), 0);
  const pays = paysParCode(structure.paysCode);
  const nom = String(compte?.nom_complet ?? '');
  const role = libelleRole(compte?.role);
  const afficherExemples = !secondaire && droits.peutEcrire && total === 0;

  const charger = async (): Promise<void> => {
    setChargement(true);
    setMessage('');
    try {
      await chargerExemples(utilisateur);
      signalerDonneesModifiees();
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
          <h1 class="zerpal-titre-ecran">Tableau de bord — {structure.nomOrganisme}</h1>
          {telephone ? (
            <div class="zerpal-puces">
              <span class="zerpal-puce">{pays.nom} · {structure.devise}</span>
              <span class="zerpal-puce">{nom} ({role})</span>
            </div>
          ) : (
            <p class="zerpal-sous-titre">
              {pays.nom} · {structure.devise} · Session : {nom} ({role})
            </p>
          )}
        </div>
        {(afficherExemples || aideDisponible) && (
        <div class="zerpal-rangee-boutons">
          {afficherExemples && (
            <button type="button" class="zerpal-bouton zerpal-bouton-principal" disabled={chargement} onClick={charger} data-testid="charger-exemples-accueil">
              <Icone nom="exemples" />
              Charger des exemples (5 modules)
            </button>
          )}
          {aideDisponible && (
            <button type="button" class="zerpal-bouton" onClick={() => ouvrirEcran('aide')}>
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
        {secondaire ? (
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
            <button key={m.id} type="button" class="zerpal-acces-module" title={m.nom} onClick={() => ouvrirModule(m.id)}>
              <span class="zerpal-pastille">
                <Icone nom={m.icone} taille={20} />
              </span>
              {telephone ? (
                <span class="zerpal-acces-nom">{m.nomCourt || m.nom}</span>
              ) : (
                <span class="zerpal-acces-nom">
                  <span>{m.nomCourt || m.nom}</span>
                  <span class="zerpal-nom-secondaire">{m.nom}</span>
                </span>
              )}
              <span class="zerpal-badge" aria-label={`${comptesFiches[m.id] ?? 0} enregistrements`}>
                {comptesFiches[m.id] ?? 0}
              </span>
            </button>
          ))}
        </div>
      </section>
    </div>
  );
}
