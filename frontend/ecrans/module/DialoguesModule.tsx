// The module screen's two dialogs: the delete confirmation and the unsaved-changes guard.

import { useEffect, useRef } from 'preact/hooks';

export function DialogueSuppression({
  libelle,
  enCours,
  surAnnuler,
  surConfirmer,
}: {
  libelle: string;
  enCours: boolean;
  surAnnuler: () => void;
  surConfirmer: () => void;
}) {
  const annuler = useRef<HTMLButtonElement>(null);
  useEffect(() => annuler.current?.focus(), []);
  return (
    <div class="zerpal-dialogue-fond" onClick={(e) => e.target === e.currentTarget && surAnnuler()}>
      <div class="zerpal-dialogue" role="alertdialog" aria-modal="true" aria-labelledby="titre-suppression" aria-describedby="texte-suppression">
        <h2 id="titre-suppression">Confirmer la suppression</h2>
        <p id="texte-suppression">
          Voulez-vous supprimer définitivement <strong>{libelle}</strong> ? Cette opération est enregistrée dans le journal
          d'audit SHA-256.
        </p>
        <div class="zerpal-rangee-boutons">
          <button ref={annuler} type="button" class="zerpal-bouton" onClick={surAnnuler}>
            Annuler
          </button>
          <button
            type="button"
            class="zerpal-bouton zerpal-bouton-danger"
            disabled={enCours}
            data-testid="confirmer-suppression"
            onClick={surConfirmer}
          >
            Confirmer la suppression
          </button>
        </div>
      </div>
    </div>
  );
}

export function DialogueSaisie({
  surContinuer,
  surAbandonner,
  surEnregistrer,
}: {
  surContinuer: () => void;
  surAbandonner: () => void;
  surEnregistrer: () => void;
}) {
  const continuer = useRef<HTMLButtonElement>(null);
  useEffect(() => continuer.current?.focus(), []);
  return (
    <div class="zerpal-dialogue-fond">
      <div
        class="zerpal-dialogue"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="titre-protection-saisie"
        aria-describedby="texte-protection-saisie"
        data-testid="modal-protection-saisie"
      >
        <h2 id="titre-protection-saisie">Modifications non enregistrées</h2>
        <p id="texte-protection-saisie">
          Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou abandonner vos
          modifications ?
        </p>
        <div class="zerpal-rangee-boutons">
          <button ref={continuer} type="button" class="zerpal-bouton" data-testid="btn-continuer-saisie" onClick={surContinuer}>
            Continuer la saisie
          </button>
          <button type="button" class="zerpal-bouton zerpal-bouton-danger" data-testid="btn-abandonner-saisie" onClick={surAbandonner}>
            Abandonner
          </button>
          <button type="button" class="zerpal-bouton zerpal-bouton-principal" data-testid="btn-enregistrer-quitter" onClick={surEnregistrer}>
            Enregistrer
          </button>
        </div>
      </div>
    </div>
  );
}
