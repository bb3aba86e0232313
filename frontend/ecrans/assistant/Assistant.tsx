// First-run assistant: the owner's login and PIN, the country, then (optionally) the studio's
// identity. Everything but the PIN is kept as a draft after every change.

import { useEffect, useState } from 'preact/hooks';
import { NOM_APPLICATION } from '../../commun/constantes';
import type { Structure } from '../../documents/structure';
import {
  ecrireBrouillon, effacerBrouillon, lireBrouillon, terminerAssistant, type BrouillonAssistant,
} from './assistant';
import { stockageLocal } from '../../commun/stockageLocal';
import { SelecteurPays } from '../../ui/SelecteurPays';
import { ChampPin } from '../../ui/ChampPin';
import { Icone } from '../../ui/Icone';
import { marquerJalon } from '../../commun/jalons';

interface Props {
  /** Creates the owner; rejects with the reason when the device could not be initialised. */
  surTerminer: (identifiant: string, pin: string, structure: Structure) => Promise<void>;
}

export function Assistant({ surTerminer }: Props) {
  const [brouillon, setBrouillon] = useState<BrouillonAssistant>(() => lireBrouillon(stockageLocal()));
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [enCours, setEnCours] = useState(false);
  // Effects run once the screen is painted: its fields can be used from here.
  useEffect(() => marquerJalon('premier-champ'), []);

  const modifier = (changement: Partial<BrouillonAssistant>): void => {
    const suivant = { ...brouillon, ...changement };
    setBrouillon(suivant);
    ecrireBrouillon(stockageLocal(), suivant);
  };

  const soumettre = async (e: Event): Promise<void> => {
    e.preventDefault();
    if (enCours) return;
    const r = terminerAssistant(brouillon, pin);
    if (!r.ok) {
      setErreur(r.message);
      return;
    }
    setErreur('');
    setEnCours(true);
    try {
      await surTerminer(r.identifiant, r.pin, r.structure);
      effacerBrouillon(stockageLocal());
    } catch (err) {
      setErreur(`Initialisation de l'appareil impossible : ${err instanceof Error ? err.message : String(err)}`);
      setEnCours(false);
    }
  };

  const champ = (id: keyof BrouillonAssistant & string, libelle: string, autoComplete = 'off') => (
    <div class="zerpal-groupe">
      <label class="zerpal-libelle" for={`assistant-${id}`}>{libelle}</label>
      <input
        id={`assistant-${id}`}
        class="zerpal-champ"
        type="text"
        autoComplete={autoComplete}
        value={String(brouillon[id])}
        onInput={(e) => modifier({ [id]: e.currentTarget.value })}
      />
    </div>
  );

  return (
    <main class="zerpal-centre">
      <form class="zerpal-card zerpal-carte-accueil" onSubmit={soumettre} noValidate data-testid="assistant-initialisation">
        <h1>{NOM_APPLICATION}</h1>
        <p class="zerpal-sous-titre">Initialisation de l'appareil maître</p>
        <div class="zerpal-etapes" aria-hidden="true">
          <span class="zerpal-fait" />
          <span class={brouillon.etape === 2 ? 'zerpal-fait' : ''} />
        </div>
        <p class="zerpal-sr">Étape {brouillon.etape} sur 2</p>
        <div class="zerpal-formulaire">
          {brouillon.etape === 1 ? (
            <>
              {champ('identifiant', 'Identifiant du Propriétaire *', 'username')}
              <div class="zerpal-groupe">
                <label class="zerpal-libelle" for="assistant-pin">Code PIN personnel (6 chiffres) *</label>
                <ChampPin id="assistant-pin" autoComplete="new-password" valeur={pin} surSaisie={setPin} />
              </div>
              <div class="zerpal-groupe">
                <label class="zerpal-libelle" for="assistant-pays">Pays et devise (CFA / RDC hors ligne) *</label>
                <SelecteurPays id="assistant-pays" valeur={brouillon.paysCode} surChoix={(code) => modifier({ paysCode: code })} />
              </div>
            </>
          ) : (
            <>
              <div class="zerpal-grille-assistant">
                {champ('nomOrganisme', 'Nom de votre structure', 'organization')}
                {champ('villeSignature', 'Ville de signature')}
              </div>
              <div class="zerpal-grille-assistant zerpal-ligne-2">
                {champ('signataireNom', 'Nom complet du signataire', 'name')}
                {champ('signataireFonction', 'Fonction du signataire')}
              </div>
            </>
          )}
          {erreur && (
            <div class="zerpal-message zerpal-message-erreur" role="alert">
              <span>{erreur}</span>
            </div>
          )}
          <div class="zerpal-rangee-boutons zerpal-actions-assistant">
            {brouillon.etape === 2 ? (
              <button type="button" class="zerpal-bouton" onClick={() => modifier({ etape: 1 })}>
                <Icone nom="chevron-gauche" />
                Précédent
              </button>
            ) : (
              <button type="button" class="zerpal-bouton" onClick={() => modifier({ etape: 2 })}>
                <Icone nom="structure" />
                Configurer ma structure
              </button>
            )}
            <button type="submit" class="zerpal-bouton zerpal-bouton-principal" disabled={enCours}>
              <Icone nom="check" />
              Créer le compte et démarrer
            </button>
          </div>
        </div>
      </form>
    </main>
  );
}
