// The PIN screen of the locked main device: the account, six digits, and the unlock.

import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { NOM_APPLICATION } from '../../commun/constantes';
import { deriverEmpreinte, normaliserIdentifiant } from '../../securite/credentials';
import { champCompte, MOTIF_PAR_DEFAUT, texteStatutPin, verifierDeverrouillage } from '../../securite/verrou';
import type { CompteLocal } from '../../services/session';
import { ChampPin } from '../../ui/ChampPin';
import { Icone } from '../../ui/Icone';
import { marquerJalon } from '../../commun/jalons';

interface Props {
  comptes: readonly CompteLocal[];
  motif: string;
  surDeverrouille: (compte: CompteLocal) => void;
}

export function EcranPin({ comptes, motif, surDeverrouille }: Props) {
  const champ = useMemo(() => champCompte(comptes), [comptes]);
  const [identifiant, setIdentifiant] = useState(champ.initial);
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [verification, setVerification] = useState(false);
  const refPin = useRef<HTMLInputElement>(null);
  // The account is pre-filled: the PIN is what the user types first.
  useEffect(() => {
    refPin.current?.focus();
    marquerJalon('premier-champ');
  }, []);

  const soumettre = async (e: Event): Promise<void> => {
    e.preventDefault();
    if (verification) return;
    setVerification(true);
    try {
      const r = await verifierDeverrouillage(comptes, normaliserIdentifiant(identifiant), pin, (s, sel) => deriverEmpreinte(s, sel));
      if (r.ok) {
        setErreur('');
        surDeverrouille(r.compte);
        return;
      }
      setErreur(r.message);
      if (r.message === 'Code PIN incorrect. Veuillez réessayer.') {
        setPin('');
        refPin.current?.focus();
      }
    } catch (err) {
      setErreur(`Vérification du code PIN impossible : ${err instanceof Error ? err.message : String(err)}`);
    } finally {
      setVerification(false);
    }
  };

  const changerIdentifiant = (valeur: string): void => {
    setIdentifiant(valeur);
    setErreur('');
  };

  return (
    <main class="zerpal-centre">
      <form class="zerpal-card zerpal-carte-accueil zerpal-carte-pin" onSubmit={soumettre} noValidate data-testid="ecran-pin">
        <div class="zerpal-pin-marque">
          <img src="favicon.svg" alt="" />
          <h1>{NOM_APPLICATION}</h1>
        </div>
        <p class="zerpal-sous-titre" style={{ margin: '14px 0 20px' }}>
          {motif || MOTIF_PAR_DEFAUT}
        </p>
        <div class="zerpal-formulaire">
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="pin-compte">Compte *</label>
            {champ.type === 'liste' ? (
              <select id="pin-compte" class="zerpal-champ" value={identifiant} onChange={(e) => changerIdentifiant(e.currentTarget.value)}>
                {champ.options.map((o) => (
                  <option key={o.valeur} value={o.valeur}>{o.libelle}</option>
                ))}
              </select>
            ) : (
              <input
                id="pin-compte"
                class="zerpal-champ"
                type="text"
                autoComplete="username"
                autoCapitalize="none"
                spellcheck={false}
                value={identifiant}
                onInput={(e) => changerIdentifiant(e.currentTarget.value)}
              />
            )}
          </div>
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="pin-code">Code PIN (6 chiffres) *</label>
            <ChampPin
              id="pin-code"
              refChamp={refPin}
              autoComplete="current-password"
              valeur={pin}
              surSaisie={(filtre) => {
                setPin(filtre);
                setErreur('');
              }}
            />
            <div class="zerpal-points" aria-live="polite">
              <span class="zerpal-points-rangee" aria-hidden="true">
                {Array.from({ length: 6 }, (_, i) => (
                  <span key={i} class={i < pin.length ? 'zerpal-point zerpal-plein' : 'zerpal-point'} />
                ))}
              </span>
              <span class="zerpal-statut-pin">{texteStatutPin(pin.length, verification)}</span>
            </div>
          </div>
          {erreur && (
            <div class="zerpal-message zerpal-message-erreur" role="alert">
              <span>{erreur}</span>
            </div>
          )}
          <button type="submit" class="zerpal-bouton zerpal-bouton-principal zerpal-bouton-large" disabled={verification}>
            <Icone nom="cadenas" />
            {verification ? 'Vérification...' : "Déverrouiller l'application"}
          </button>
        </div>
      </form>
    </main>
  );
}
