// The evaluation form of one module: five groups of radio buttons.

import { useEffect, useRef } from 'preact/hooks';
import type { DefinitionModule } from '../../modules/types';
import type { Question, Reponses } from '../../formation/evaluation';

interface Props {
  module: DefinitionModule;
  questions: readonly Question[];
  reponses: Reponses;
  surChoisir: (question: Question['id'], option: number) => void;
  surAnnuler: () => void;
  surValider: () => void;
}

export function FormulaireEvaluation({ module, questions, reponses, surChoisir, surAnnuler, surValider }: Props) {
  const titre = useRef<HTMLHeadingElement>(null);
  useEffect(() => {
    titre.current?.focus();
    titre.current?.scrollIntoView?.({ block: 'start' });
  }, [module.id]);
  return (
    <form
      class="zerpal-card zerpal-evaluation"
      data-testid="formulaire-evaluation"
      aria-labelledby="titre-evaluation"
      onSubmit={(e) => {
        e.preventDefault();
        surValider();
      }}
    >
      <h2 id="titre-evaluation" ref={titre} tabIndex={-1}>
        Évaluation vérifiée — {module.nom} (notée sur 20)
      </h2>
      {questions.map((q, i) => (
        <fieldset key={q.id} class="zerpal-question">
          <legend>
            Question {i + 1}/5 — {q.enonce}
          </legend>
          {q.options.map((option, j) => (
            <label key={j} class="zerpal-option">
              <input
                type="radio"
                name={`evaluation-${q.id}`}
                checked={reponses[q.id] === j}
                onChange={() => surChoisir(q.id, j)}
              />
              <span>{option}</span>
            </label>
          ))}
        </fieldset>
      ))}
      <div class="zerpal-rangee-boutons zerpal-evaluation-actions">
        <button type="button" class="zerpal-bouton" onClick={surAnnuler}>
          Annuler
        </button>
        <button type="submit" class="zerpal-bouton zerpal-bouton-principal">
          Corriger et noter (/20)
        </button>
      </div>
    </form>
  );
}
