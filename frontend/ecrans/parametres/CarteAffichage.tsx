// Display card: field height and label gap with a live preview, the encrypted backup buttons
// (owner on the main device only) and the example records tools.

import { useState } from 'preact/hooks';
import { lireFichierSauvegarde, MESSAGE_RESTAURATION_INVALIDE } from '../../sauvegarde/sauvegarde';
import { chargerExemples, effacerExemples } from '../../stockage/exemples';
import { defautsAffichage, ECART_MAX, ECART_MIN, HAUTEUR_MAX, HAUTEUR_MIN } from '../../services/affichage';
import { useAffichage, useDonnees, useSession } from '../../services/contextes';
import { messageErreur } from '../../commun/messageErreur';
import { Icone } from '../../ui/Icone';
import { DialogueSauvegarde, type ModeSauvegarde } from './DialogueSauvegarde';
import type { Annonce } from './annonce';

interface DialogueOuvert {
  mode: ModeSauvegarde;
  fichier?: Uint8Array;
}

export function CarteAffichage({ annoncer, surRestauration }: { annoncer: (a: Annonce) => void; surRestauration?: () => void }) {
  const { droits, secondaire, utilisateur } = useSession();
  const { telephone, affichage, changerAffichage } = useAffichage();
  const { signalerDonneesModifiees } = useDonnees();
  const [enCours, setEnCours] = useState(false);
  const [dialogue, setDialogue] = useState<DialogueOuvert | null>(null);
  const sauvegardes = droits.peutGererParametres && !secondaire;

  const choisirSauvegarde = async (entree: HTMLInputElement): Promise<void> => {
    const fichier = entree.files?.[0];
    // Cleared at once, so the same file can be chosen again.
    entree.value = '';
    if (!fichier) return;
    try {
      setDialogue({ mode: 'restauration', fichier: await lireFichierSauvegarde(fichier) });
    } catch {
      annoncer({ texte: MESSAGE_RESTAURATION_INVALIDE, erreur: true });
    }
  };
  const unite = telephone ? 'dp' : 'px';
  const { hauteurChampPx, espacementLibellePx } = affichage;

  const regler = (changement: { hauteurChampPx?: number; espacementLibellePx?: number }): void =>
    changerAffichage({ ...affichage, ...changement, personnaliseParUtilisateur: true });

  const exemples = async (effacer: boolean): Promise<void> => {
    setEnCours(true);
    try {
      const n = effacer ? await effacerExemples(utilisateur) : await chargerExemples(utilisateur);
      annoncer({ texte: effacer ? `${n} exemples supprimés (vos fiches réelles sont préservées).` : `${n} exemples créés.` });
      signalerDonneesModifiees();
    } catch (err) {
      annoncer({ texte: messageErreur(effacer ? 'Suppression des exemples impossible' : 'Création des exemples impossible', err), erreur: true });
    } finally {
      setEnCours(false);
    }
  };

  return (
    <section class="zerpal-card" id="parametres-affichage" aria-labelledby="titre-affichage" style={{ scrollMarginTop: '120px' }}>
      <h2 id="titre-affichage">
        <Icone nom="reglages" />
        Affichage des formulaires, sauvegardes chiffrées et exemples
      </h2>
      <div class="zerpal-grille-2">
        <div class="zerpal-formulaire">
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="reglage-hauteur">Hauteur ({hauteurChampPx} {unite})</label>
            <input
              id="reglage-hauteur"
              class="zerpal-curseur"
              type="range"
              min={HAUTEUR_MIN}
              max={HAUTEUR_MAX}
              step={1}
              value={hauteurChampPx}
              onInput={(e) => regler({ hauteurChampPx: Number(e.currentTarget.value) })}
            />
          </div>
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="reglage-ecart">Écart libellé ({espacementLibellePx} {unite})</label>
            <input
              id="reglage-ecart"
              class="zerpal-curseur"
              type="range"
              min={ECART_MIN}
              max={ECART_MAX}
              step={1}
              value={espacementLibellePx}
              onInput={(e) => regler({ espacementLibellePx: Number(e.currentTarget.value) })}
            />
          </div>
          <div class="zerpal-rangee-boutons">
            <button type="button" class="zerpal-bouton" onClick={() => changerAffichage(defautsAffichage(telephone))}>
              <Icone nom="retablir" />
              {telephone ? 'Rétablir par défaut (40 dp / 2 dp)' : 'Rétablir les valeurs par défaut'}
            </button>
          </div>
        </div>
        <div class="zerpal-apercu-affichage" aria-label="Aperçu immédiat (mémorisé pour votre compte)" role="group">
          <p class="zerpal-libelle" style={{ margin: '0 0 12px' }}>Aperçu immédiat (mémorisé pour votre compte)</p>
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="apercu-exemple">Exemple de libellé</label>
            <input
              id="apercu-exemple"
              class="zerpal-champ"
              type="text"
              readOnly
              value={telephone ? 'Saisie 40 dp / 2 dp — compacte et confortable' : 'Saisie confortable 16 px — hauteur et espacement appliqués'}
            />
          </div>
        </div>
      </div>
      <div class="zerpal-rangee-boutons" style={{ marginTop: '18px', paddingTop: '14px', borderTop: '1px solid var(--zerpal-bordure)' }}>
        {sauvegardes && (
          <>
            <button type="button" class="zerpal-bouton" data-testid="exporter-sauvegarde" onClick={() => setDialogue({ mode: 'export' })}>
              <Icone nom="bouclier" />
              Exporter sauvegarde AES-256-GCM
            </button>
            <label class="zerpal-bouton zerpal-fichier">
              <Icone nom="importer" />
              Restaurer sauvegarde
              <input
                type="file"
                accept="application/json,.json"
                data-testid="restaurer-sauvegarde"
                onChange={(e) => void choisirSauvegarde(e.currentTarget)}
              />
            </label>
          </>
        )}
        <button type="button" class="zerpal-bouton" disabled={enCours} onClick={() => void exemples(false)}>
          <Icone nom="exemples" />
          Générer des exemples
        </button>
        <button type="button" class="zerpal-bouton" disabled={enCours} onClick={() => void exemples(true)}>
          <Icone nom="corbeille" />
          Effacer les exemples
        </button>
      </div>
      {dialogue && (
        <DialogueSauvegarde
          mode={dialogue.mode}
          fichier={dialogue.fichier}
          surFermer={() => setDialogue(null)}
          annoncer={annoncer}
          surRestauration={surRestauration}
        />
      )}
    </section>
  );
}
