// The training course's rules: the five questions of a module's evaluation, drawn from its
// definition; marking out of 20; the result kept per learner and module (best mark, first
// success dates, a certificate reference fixed at the first attempt). Pure: the clock comes in.

import { formaterDateJJMMAAAA } from '../modules/formules';
import type { DefinitionModule } from '../modules/types';

export const SEUIL_REUSSITE = 14;
export const NOTE_MAX = 20;
export const NB_QUESTIONS = 5;
export const POINTS_PAR_QUESTION = NOTE_MAX / NB_QUESTIONS;
export const CODE_PRODUIT = 'LVN';

export interface Question {
  id: 'q1' | 'q2' | 'q3' | 'q4' | 'q5';
  enonce: string;
  options: readonly string[];
  /** Index of the right option. */
  bonne: number;
}

/** Label of the first required field, else of the first field, else "Référence". */
export function champDeReference(module: DefinitionModule): string {
  return (module.champs.find((c) => c.obligatoire) ?? module.champs[0])?.libelle ?? 'Référence';
}

export function questionsModule(module: DefinitionModule): Question[] {
  const document = module.documents[0]?.nom ?? `Document ${module.nom} A4`;
  return [
    {
      id: 'q1',
      enonce: `Quel objet métier principal gère le module « ${module.nom} » ?`,
      options: [module.objetCentral, 'Un compte cloud distant', "Un réglage d'imprimante système"],
      bonne: 0,
    },
    {
      id: 'q2',
      enonce: `Lequel de ces champs appartient au formulaire du module « ${module.nom} » ?`,
      options: ['Clé API distante', champDeReference(module), 'Mot de passe serveur'],
      bonne: 1,
    },
    {
      id: 'q3',
      enonce: 'Quel document officiel ce module permet-il d\'éditer ?',
      options: ['Aucun document', document, 'Une page web externe'],
      bonne: 1,
    },
    {
      id: 'q4',
      enonce: "Où sont enregistrées vos données saisies en mode formation ?",
      options: [
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Elles remplacent définitivement les données réelles de l'entreprise",
        'Sur un serveur externe sur Internet',
      ],
      bonne: 0,
    },
    {
      id: 'q5',
      enonce: "Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
      options: [
        'Attendre une connexion Internet obligatoire',
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
        'Supprimer la base locale avant chaque saisie',
      ],
      bonne: 1,
    },
  ];
}

/** Answers by question id: the index of the chosen option. */
export type Reponses = Readonly<Partial<Record<Question['id'], number>>>;

export type Correction =
  | { complete: false; message: string }
  | { complete: true; bonnes: number; note: number };

export const MESSAGE_INCOMPLET = 'Répondez à l\'ensemble des 5 questions avant de valider votre évaluation.';

export function corriger(questions: readonly Question[], reponses: Reponses): Correction {
  if (questions.some((q) => reponses[q.id] === undefined)) return { complete: false, message: MESSAGE_INCOMPLET };
  const bonnes = questions.filter((q) => reponses[q.id] === q.bonne).length;
  return { complete: true, bonnes, note: bonnes * POINTS_PAR_QUESTION };
}

export function messageCorrection(module: DefinitionModule, note: number, bonnes: number): string {
  return note >= SEUIL_REUSSITE
    ? `Évaluation réussie pour « ${module.nom} » : ${note}/20 (${bonnes}/5 bonnes réponses). Certificat officiel débloqué !`
    : `Note obtenue : ${note}/20 (${bonnes}/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.`;
}

/** One entry of the `formation` table. */
export interface ResultatFormation {
  id: string;
  apprenant_id: string;
  module_id: string;
  etat: 'reussi' | 'en_cours';
  note: number;
  date_reussite?: string;
  date_delivrance?: string;
  reference: string;
}

/** Learners are told apart by full name only: two accounts with the same name share their progress. */
export function idResultat(apprenant: string, moduleId: string): string {
  return `${apprenant}::${moduleId}`;
}

function quatreDerniersChiffres(maintenant: Date): string {
  return String(maintenant.getTime() % 10000).padStart(4, '0');
}

export function referenceCertificat(moduleId: string, maintenant: Date): string {
  return `CERT-${CODE_PRODUIT}-${moduleId.toUpperCase()}-${quatreDerniersChiffres(maintenant)}`;
}

export function referenceDiplome(maintenant: Date): string {
  return `DIPL-${CODE_PRODUIT}-${quatreDerniersChiffres(maintenant)}`;
}

/**
 * The stored result after a marked attempt. The best mark is kept, the success dates are those of
 * the first success, and the reference of the first attempt stays for good (a certificate number
 * never changes once printed).
 */
export function resultatApresEvaluation(
  precedent: ResultatFormation | undefined,
  apprenant: string,
  moduleId: string,
  note: number,
  maintenant: Date,
): ResultatFormation {
  const gardee = Math.max(precedent?.note ?? 0, note);
  const reussi = gardee >= SEUIL_REUSSITE;
  const aujourdhui = formaterDateJJMMAAAA(maintenant);
  const resultat: ResultatFormation = {
    id: idResultat(apprenant, moduleId),
    apprenant_id: apprenant,
    module_id: moduleId,
    etat: reussi ? 'reussi' : 'en_cours',
    note: gardee,
    reference: precedent?.reference || referenceCertificat(moduleId, maintenant),
  };
  const dateReussite = precedent?.date_reussite ?? (reussi ? aujourdhui : undefined);
  const dateDelivrance = precedent?.date_delivrance ?? (reussi ? aujourdhui : undefined);
  if (dateReussite) resultat.date_reussite = dateReussite;
  if (dateDelivrance) resultat.date_delivrance = dateDelivrance;
  return resultat;
}

export function estReussi(r: ResultatFormation | undefined): boolean {
  return (r?.note ?? 0) >= SEUIL_REUSSITE;
}

/** Number of modules passed among those given. */
export function modulesReussis(resultats: ReadonlyMap<string, ResultatFormation>, modules: readonly DefinitionModule[]): number {
  return modules.filter((m) => estReussi(resultats.get(m.id))).length;
}

export function ligneProgression(apprenant: string, reussis: number, total: number): string {
  return `Apprenant : ${apprenant} · Progression : ${reussis} module(s) réussi(s) sur ${total} (seuil de réussite : 14/20).`;
}

export type Badge = { texte: 'À commencer' | 'Réussi' | 'À reprendre'; ton: 'neutre' | 'succes' | 'alerte' };

export function badgeModule(r: ResultatFormation | undefined): Badge {
  if (r === undefined) return { texte: 'À commencer', ton: 'neutre' };
  return estReussi(r) ? { texte: 'Réussi', ton: 'succes' } : { texte: 'À reprendre', ton: 'alerte' };
}

export function ligneCarteModule(module: DefinitionModule, nbFichesFormation: number, r: ResultatFormation | undefined): string {
  const note = r === undefined ? 'À évaluer' : `${r.note}/20`;
  return `Exercice guidé sur « ${module.objetCentral} » · Fiches d'entraînement créées : ${nbFichesFormation} · Note : ${note}`;
}
