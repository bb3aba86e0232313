// The encrypted backup dialog, in export or restore mode: one passphrase, the running step while
// the key is derived and the file built or read, and the error line. It holds nothing after it
// closes.

import { useEffect, useRef, useState } from 'preact/hooks';
import { MESSAGE_RESTAURATION_INVALIDE, type EtapeSauvegarde } from '../../sauvegarde/sauvegarde';
import { exporterSauvegarde, messageRestauration, restaurerSauvegarde } from '../../sauvegarde/sauvegardeActions';
import { estPhraseSecreteValide } from '../../securite/credentials';
import { useDonnees, useNavigation, useServices, useSession } from '../../services/contextes';
import { Icone } from '../../ui/Icone';
import { fusionnerStructure } from '../../documents/structure';
import type { Annonce } from './annonce';
import './sauvegarde.css';

export type ModeSauvegarde = 'export' | 'restauration';

export const MESSAGE_PHRASE_COURTE = 'La phrase secrète doit contenir au moins 6 caractères.';
const MESSAGE_ECHEC_EXPORT = 'Échec de la sauvegarde.';

function texteEtape(etape: EtapeSauvegarde, mode: ModeSauvegarde): string {
  switch (etape) {
    case 'lecture':
      return mode === 'export' ? 'Lecture des fiches…' : 'Lecture du fichier…';
    case 'derivation':
      return 'Dérivation de la clé (600 000 itérations)…';
    case 'chiffrement':
      return 'Chiffrement AES-256-GCM…';
    case 'dechiffrement':
      return 'Déchiffrement et vérification…';
    case 'fichier':
      return 'Construction du fichier…';
    case 'ecriture':
      return mode === 'export' ? 'Enregistrement du fichier…' : 'Restauration des tables…';
  }
}

/** Lets the page paint the new step before the next piece of work holds the thread. */
function laisserPeindre(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

export function DialogueSauvegarde({
  mode,
  fichier = new Uint8Array(0),
  surFermer,
  annoncer,
  surRestauration,
}: {
  mode: ModeSauvegarde;
  fichier?: Uint8Array;
  surFermer: () => void;
  annoncer: (a: Annonce) => void;
  surRestauration?: () => void;
}) {
  const { utilisateur } = useSession();
  const { intercepterRetour } = useNavigation();
  const { structure, signalerDonneesModifiees } = useDonnees();
  const { donnees } = useServices();
  const [phrase, setPhrase] = useState('');
  const [erreur, setErreur] = useState('');
  const [etape, setEtape] = useState<EtapeSauvegarde | null>(null);
  const champ = useRef<HTMLInputElement>(null);
  const occupe = etape !== null;
  const occupeRef = useRef(false);
  occupeRef.current = occupe;
  const fermerRef = useRef(surFermer);
  fermerRef.current = surFermer;

  useEffect(() => champ.current?.focus(), []);

  // A back request or Escape closes the dialog, except while its work runs.
  useEffect(
    () =>
      intercepterRetour('sauvegarde', () => {
        if (!occupeRef.current) fermerRef.current();
        return true;
      }),
    [],
  );

  const suivre = async (e: EtapeSauvegarde): Promise<void> => {
    setEtape(e);
    await laisserPeindre();
  };

  const valider = async (ev: Event): Promise<void> => {
    ev.preventDefault();
    if (occupe) return;
    if (!estPhraseSecreteValide(phrase)) {
      setErreur(MESSAGE_PHRASE_COURTE);
      return;
    }
    setErreur('');
    if (mode === 'export') {
      try {
        const r = await exporterSauvegarde(structure, phrase, { suivre });
        annoncer({ texte: r.message, erreur: !r.ok });
        surFermer();
      } catch (err) {
        setErreur(err instanceof Error && err.message ? err.message : MESSAGE_ECHEC_EXPORT);
        setEtape(null);
      }
      return;
    }
    try {
      const r = await restaurerSauvegarde(fichier, phrase, utilisateur, { suivre });
      if (r.structure) donnees.definirStructure(fusionnerStructure(r.structure));
      signalerDonneesModifiees();
      surRestauration?.();
      annoncer({ texte: messageRestauration(r) });
      surFermer();
    } catch {
      setErreur(MESSAGE_RESTAURATION_INVALIDE);
      setEtape(null);
    }
  };

  const titre = mode === 'export' ? 'Exporter une sauvegarde chiffrée' : 'Restaurer une sauvegarde chiffrée';
  return (
    <div class="zerpal-dialogue-fond">
      <div
        class="zerpal-dialogue zerpal-dialogue-sauvegarde"
        role="dialog"
        aria-modal="true"
        aria-label="Sauvegarde chiffrée AES-256-GCM"
        aria-describedby="texte-sauvegarde"
        data-testid="dialogue-sauvegarde"
        onKeyDown={(e) => {
          if (e.key === 'Escape' && !occupe) {
            e.stopPropagation();
            surFermer();
          }
        }}
      >
        <h2>
          <Icone nom="bouclier" />
          {titre}
        </h2>
        <p id="texte-sauvegarde">
          Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.
        </p>
        <form class="zerpal-formulaire" onSubmit={(e) => void valider(e)}>
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="phrase-sauvegarde">
              Phrase secrète *
            </label>
            <input
              ref={champ}
              id="phrase-sauvegarde"
              class="zerpal-champ"
              type="password"
              placeholder="6 caractères minimum"
              autoComplete={mode === 'export' ? 'new-password' : 'current-password'}
              value={phrase}
              disabled={occupe}
              aria-invalid={erreur ? true : undefined}
              aria-describedby={erreur ? 'erreur-sauvegarde' : undefined}
              data-testid="phrase-sauvegarde"
              onInput={(e) => {
                setPhrase(e.currentTarget.value);
                setErreur('');
              }}
            />
          </div>
          <p class="zerpal-etape-sauvegarde" role="status" aria-live="polite" data-testid="etape-sauvegarde">
            {etape && (
              <>
                <span class="zerpal-roue" aria-hidden="true" />
                {texteEtape(etape, mode)}
              </>
            )}
          </p>
          {erreur && (
            <p class="zerpal-erreur-sauvegarde" id="erreur-sauvegarde" role="alert" data-testid="erreur-sauvegarde">
              {erreur}
            </p>
          )}
          <div class="zerpal-rangee-boutons">
            <button type="button" class="zerpal-bouton" disabled={occupe} onClick={surFermer}>
              Annuler
            </button>
            <button type="submit" class="zerpal-bouton zerpal-bouton-principal" disabled={occupe}>
              <Icone nom="cadenas" />
              {mode === 'export' ? 'Chiffrer et enregistrer' : 'Déchiffrer et restaurer'}
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
