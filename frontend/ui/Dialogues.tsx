// The leave-form dialog and the training banner.

import { useEffect, useRef } from 'preact/hooks';

export function DialogueProtection({ surContinuer, surQuitter }: { surContinuer: () => void; surQuitter: () => void }) {
  const ref = useRef<HTMLButtonElement>(null);
  useEffect(() => ref.current?.focus(), []);
  return (
    <div class="zerpal-dialogue-fond">
      <div class="zerpal-dialogue" role="alertdialog" aria-modal="true" aria-labelledby="titre-protection" aria-describedby="texte-protection" data-testid="modal-protection-nav">
        <h2 id="titre-protection">Modifications non enregistrées</h2>
        <p id="texte-protection">
          Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire ou quitter sans enregistrer ?
        </p>
        <div class="zerpal-rangee-boutons">
          <button ref={ref} type="button" class="zerpal-bouton zerpal-bouton-principal" onClick={surContinuer}>
            Continuer la saisie
          </button>
          <button type="button" class="zerpal-bouton zerpal-bouton-danger" onClick={surQuitter}>
            Quitter sans enregistrer
          </button>
        </div>
      </div>
    </div>
  );
}

export function BanniereFormation({ surQuitter }: { surQuitter: () => void }) {
  return (
    <div class="zerpal-banniere-formation zerpal-no-print" role="status">
      <span>Mode formation — Données fictives isolées</span>
      <button type="button" onClick={surQuitter}>
        Revenir au mode opérationnel
      </button>
    </div>
  );
}
