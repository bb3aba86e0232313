// The join-and-login screen of a team member's device: the invitation code tab, the direct login
// tab, and on a first access the block that replaces the initial password and PIN. The calls and
// their messages live in the team device client; this screen holds the typed values.

import { useState } from 'preact/hooks';
import { NOM_APPLICATION } from '../../commun/constantes';
import { filtrerSaisiePin } from '../../securite/credentials';
import { ChampPin } from '../../ui/ChampPin';
import { Icone } from '../../ui/Icone';
import { useService } from '../../services/useService';
import { connexionVide, type ClientEquipe, type EtatConnexion } from '../../equipe/clientEquipe';
import { chiffresInvitation, type SaisieConnexion } from '../../equipe/regles';
import './appareilEquipe.css';

type Onglet = 'code' | 'connexion';

const saisieVide = (): SaisieConnexion => ({
  identifiant: '', motDePasse: '', pin: '', nouveauMotDePasse: '', confirmationMotDePasse: '', nouveauPin: '', confirmationPin: '',
});

export function EcranConnexionEquipe({ client }: { client: ClientEquipe }) {
  const { info, message } = useService(client);
  const [onglet, setOnglet] = useState<Onglet>('code');
  const [code, setCode] = useState(() => chiffresInvitation(info?.inviteParam ?? ''));
  const [connexion, setConnexion] = useState<EtatConnexion>(connexionVide);
  const [saisie, setSaisie] = useState<SaisieConnexion>(saisieVide);
  const [information, setInformation] = useState('');
  const [erreur, setErreur] = useState(message);
  const [occupe, setOccupe] = useState(false);
  // The first-access block also shows once the server said so (salt lookup of a direct login).
  const premierAcces = connexion.premierAcces;

  const changer = (cle: keyof SaisieConnexion, valeur: string): void => setSaisie((s) => ({ ...s, [cle]: valeur }));

  const choisirOnglet = (o: Onglet): void => {
    if (o === 'connexion' && onglet === 'code') {
      // A direct login starts from nothing learnt: password assumed, no salt, no code.
      setConnexion(connexionVide());
      setInformation('');
    }
    setErreur('');
    setOnglet(o);
  };

  const validerCode = async (e: Event): Promise<void> => {
    e.preventDefault();
    if (occupe) return;
    setErreur('');
    setInformation('');
    setOccupe(true);
    try {
      const r = await client.rejoindre(code);
      if (r.erreur) return setErreur(r.erreur);
      if (r.connexion) {
        setConnexion(r.connexion);
        setSaisie({ ...saisieVide(), identifiant: r.connexion.identifiant });
        setInformation(r.info ?? '');
        setOnglet('connexion');
      }
    } finally {
      setOccupe(false);
    }
  };

  const seConnecter = async (e: Event): Promise<void> => {
    e.preventDefault();
    if (occupe) return;
    setErreur('');
    setOccupe(true);
    try {
      const r = await client.connecter(connexion, saisie);
      setConnexion(r.connexion);
      if (r.erreur) setErreur(r.erreur);
    } finally {
      setOccupe(false);
    }
  };

  const titre = onglet === 'code' ? "Rejoindre l'équipe" : 'Connexion collaborateur';

  return (
    <main class="zerpal-centre">
      <div class="zerpal-card zerpal-carte-accueil zerpal-connexion-equipe" data-testid="connexion-equipe">
        <h1 class="zerpal-titre-ecran">{titre}</h1>
        <p class="zerpal-sous-titre">
          {info?.app_nom || NOM_APPLICATION} · {info?.structure_nom || "Réseau Wi-Fi local de l'équipe"}
        </p>
        <div class="zerpal-onglets-equipe" role="tablist">
          <button type="button" role="tab" aria-selected={onglet === 'code'} class="zerpal-bouton" onClick={() => choisirOnglet('code')}>
            Code d'invitation (15 min)
          </button>
          <button type="button" role="tab" aria-selected={onglet === 'connexion'} class="zerpal-bouton" onClick={() => choisirOnglet('connexion')}>
            Connexion directe
          </button>
        </div>
        {information && (
          <div class="zerpal-message zerpal-message-succes" role="status">
            <span>{information}</span>
          </div>
        )}
        {erreur && (
          <div class="zerpal-message zerpal-message-erreur" role="alert">
            <span>{erreur}</span>
          </div>
        )}
        {onglet === 'code' ? (
          <form class="zerpal-formulaire" onSubmit={validerCode} noValidate>
            <p>Saisissez le code d'invitation à 6 chiffres (valable 15 minutes) communiqué par le Propriétaire de l'appareil maître.</p>
            <div class="zerpal-groupe">
              <label class="zerpal-libelle" for="equipe-code">Code d'invitation à 6 chiffres *</label>
              <input
                id="equipe-code"
                class="zerpal-champ zerpal-mono"
                type="text"
                inputMode="numeric"
                autoComplete="one-time-code"
                placeholder="000000"
                value={code}
                onInput={(ev) => {
                  const f = filtrerSaisiePin(ev.currentTarget.value);
                  ev.currentTarget.value = f;
                  setCode(f);
                }}
              />
            </div>
            <button type="submit" class="zerpal-bouton zerpal-bouton-principal zerpal-bouton-large" disabled={occupe}>
              <Icone nom="cadenas" />
              {occupe ? 'Vérification en cours...' : "Valider le code d'invitation"}
            </button>
          </form>
        ) : (
          <form class="zerpal-formulaire" onSubmit={seConnecter} noValidate>
            {connexion.nom && <p>Collaborateur : <strong>{connexion.nom}</strong></p>}
            <div class="zerpal-groupe">
              <label class="zerpal-libelle" for="equipe-identifiant">Identifiant collaborateur *</label>
              <input
                id="equipe-identifiant"
                class="zerpal-champ"
                type="text"
                autoComplete="username"
                autoCapitalize="none"
                spellcheck={false}
                readOnly={connexion.rejoint}
                value={saisie.identifiant}
                onInput={(ev) => {
                  changer('identifiant', ev.currentTarget.value);
                  // Another identifier: the salt learnt for the previous one no longer applies.
                  setConnexion((c) => ({ ...c, sel: null, premierAcces: false, aMotDePasse: true }));
                }}
              />
            </div>
            {connexion.aMotDePasse && (
              <div class="zerpal-groupe">
                <label class="zerpal-libelle" for="equipe-mdp">
                  {premierAcces ? 'Mot de passe initial (remis par le Propriétaire) *' : 'Mot de passe personnel *'}
                </label>
                <input
                  id="equipe-mdp"
                  class="zerpal-champ"
                  type="password"
                  autoComplete="current-password"
                  value={saisie.motDePasse}
                  onInput={(ev) => changer('motDePasse', ev.currentTarget.value)}
                />
              </div>
            )}
            <div class="zerpal-groupe">
              <label class="zerpal-libelle" for="equipe-pin">
                {premierAcces ? 'Code PIN initial à 6 chiffres *' : 'Code PIN personnel à 6 chiffres *'}
              </label>
              <ChampPin id="equipe-pin" autoComplete="current-password" valeur={saisie.pin} surSaisie={(v) => changer('pin', v)} />
            </div>
            {premierAcces && (
              <fieldset class="zerpal-premier-acces">
                <legend>Premier accès — Personnalisation obligatoire</legend>
                <div class="zerpal-groupe">
                  <label class="zerpal-libelle" for="equipe-nouveau-mdp">Nouveau mot de passe personnel (6+ car.) *</label>
                  <input id="equipe-nouveau-mdp" class="zerpal-champ" type="password" autoComplete="new-password"
                    value={saisie.nouveauMotDePasse} onInput={(ev) => changer('nouveauMotDePasse', ev.currentTarget.value)} />
                </div>
                <div class="zerpal-groupe">
                  <label class="zerpal-libelle" for="equipe-confirmation-mdp">Confirmer le nouveau mot de passe *</label>
                  <input id="equipe-confirmation-mdp" class="zerpal-champ" type="password" autoComplete="new-password"
                    value={saisie.confirmationMotDePasse} onInput={(ev) => changer('confirmationMotDePasse', ev.currentTarget.value)} />
                </div>
                <div class="zerpal-groupe">
                  <label class="zerpal-libelle" for="equipe-nouveau-pin">Nouveau PIN (6 chiffres) *</label>
                  <ChampPin id="equipe-nouveau-pin" autoComplete="new-password" valeur={saisie.nouveauPin} surSaisie={(v) => changer('nouveauPin', v)} />
                </div>
                <div class="zerpal-groupe">
                  <label class="zerpal-libelle" for="equipe-confirmation-pin">Confirmer le nouveau PIN *</label>
                  <ChampPin id="equipe-confirmation-pin" autoComplete="new-password" valeur={saisie.confirmationPin} surSaisie={(v) => changer('confirmationPin', v)} />
                </div>
              </fieldset>
            )}
            <button type="submit" class="zerpal-bouton zerpal-bouton-principal zerpal-bouton-large" disabled={occupe}>
              <Icone nom="cadenas" />
              {occupe ? 'Authentification sécurisée...' : premierAcces ? "Enregistrer mes accès et ouvrir l'application" : "Se connecter à l'équipe"}
            </button>
          </form>
        )}
      </div>
    </main>
  );
}
