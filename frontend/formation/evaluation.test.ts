import { beforeEach, describe, expect, it } from 'vitest';
import { MODULES } from '../modules/registre';
import type { DefinitionModule } from '../modules/types';
import { baseVide } from '../stockage/aideTests';
import {
  badgeModule,
  corriger,
  ligneCarteModule,
  messageCorrection,
  MESSAGE_INCOMPLET,
  questionsModule,
  resultatApresEvaluation,
  type Question,
  type Reponses,
} from './evaluation';
import { enregistrerEvaluation, lireProgression } from './progression';

const base = MODULES[0];
const sans = (changement: Partial<DefinitionModule>): DefinitionModule => ({ ...base, ...changement });

/** Answers with the first `n` questions right and the others wrong. */
function reponses(questions: readonly Question[], n: number): Reponses {
  return Object.fromEntries(questions.map((q, i) => [q.id, i < n ? q.bonne : (q.bonne + 1) % q.options.length]));
}
const bonneReponse = (q: Question) => q.options[q.bonne];

describe('questions built from a module', () => {
  it.each(MODULES.map((m) => [m.id, m] as const))('%s: its noun, first required field and first document are the right answers', (_id, m) => {
    const q = questionsModule(m);
    expect(q.map((x) => x.id)).toEqual(['q1', 'q2', 'q3', 'q4', 'q5']);
    expect(bonneReponse(q[0])).toBe(m.objetCentral);
    expect(bonneReponse(q[1])).toBe(m.champs.find((c) => c.obligatoire)!.libelle);
    expect(bonneReponse(q[2])).toBe(m.documents[0]?.nom ?? `Document ${m.nom} A4`);
    expect(q[0].enonce).toBe(`Quel objet métier principal gère le module « ${m.nom} » ?`);
    q.forEach((x) => expect(x.options).toHaveLength(3));
  });

  it.each([
    ['no required field: the first field', sans({ champs: base.champs.map((c) => ({ ...c, obligatoire: false })) }), base.champs[0].libelle],
    ['no field at all', sans({ champs: [] }), 'Référence'],
  ])('%s', (_cas, m, attendu) => {
    expect(bonneReponse(questionsModule(m)[1])).toBe(attendu);
  });

  it('a module without documents names "Document <module name> A4"', () => {
    expect(bonneReponse(questionsModule(sans({ documents: [] }))[2])).toBe(`Document ${base.nom} A4`);
  });
});

describe('marking', () => {
  const q = questionsModule(base);
  it.each([
    [5, 20, 'Évaluation réussie pour'],
    [4, 16, 'Évaluation réussie pour'],
    [3, 12, 'Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.'],
    [0, 0, 'Note obtenue : 0/20 (0/5).'],
  ])('%i right answers give %i/20', (n, note, message) => {
    const c = corriger(q, reponses(q, n));
    expect(c).toEqual({ complete: true, bonnes: n, note });
    expect(messageCorrection(base, note, n)).toContain(message);
  });

  it('four answers out of five are refused', () => {
    const { q5: _oubliee, ...quatre } = reponses(q, 5);
    expect(corriger(q, quatre)).toEqual({ complete: false, message: MESSAGE_INCOMPLET });
  });

  it('the success message names the module and the count', () => {
    expect(messageCorrection(base, 16, 4)).toBe(`Évaluation réussie pour « ${base.nom} » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !`);
  });
});

describe('kept result', () => {
  const jour = (j: number, ms = 0) => new Date(2026, 11, j, 10, 0, 0, ms);

  it('a failed first attempt fixes the reference; a later success keeps it and dates the success', () => {
    const echec = resultatApresEvaluation(undefined, 'Awa N.', 'module2', 8, new Date(1765000002754));
    expect(echec).toEqual({ id: 'Awa N.::module2', apprenant_id: 'Awa N.', module_id: 'module2', etat: 'en_cours', note: 8, reference: 'CERT-LVN-MODULE2-2754' });
    const succes = resultatApresEvaluation(echec, 'Awa N.', 'module2', 16, jour(3, 999));
    expect(succes).toMatchObject({ etat: 'reussi', note: 16, reference: 'CERT-LVN-MODULE2-2754', date_reussite: '03/12/2026', date_delivrance: '03/12/2026' });
    // A weaker attempt later changes nothing that was earned.
    const faible = resultatApresEvaluation(succes, 'Awa N.', 'module2', 4, jour(9));
    expect(faible).toEqual(succes);
    // A better one raises the mark and keeps the first success's dates.
    expect(resultatApresEvaluation(faible, 'Awa N.', 'module2', 20, jour(10))).toEqual({ ...succes, note: 20 });
  });

  it('badges and card line follow the kept mark', () => {
    expect(badgeModule(undefined).texte).toBe('À commencer');
    const r = resultatApresEvaluation(undefined, 'A', 'module1', 12, jour(1));
    expect(badgeModule(r).texte).toBe('À reprendre');
    expect(badgeModule({ ...r, note: 14 }).texte).toBe('Réussi');
    expect(ligneCarteModule(base, 3, undefined)).toBe(`Exercice guidé sur « ${base.objetCentral} » · Fiches d'entraînement créées : 3 · Note : À évaluer`);
    expect(ligneCarteModule(base, 0, r)).toMatch(/ · Note : 12\/20$/);
  });
});

describe('stored progress', () => {
  beforeEach(baseVide);

  it('learners are told apart by full name: same name shares, another name does not', async () => {
    await enregistrerEvaluation('Awa Ngoma', 'module1', 16);
    await enregistrerEvaluation('Awa Ngoma', 'module1', 8); // a second account with the same name
    await enregistrerEvaluation('Jean Mabiala', 'module3', 12);
    const awa = await lireProgression('Awa Ngoma');
    expect([...awa.keys()]).toEqual(['module1']);
    expect(awa.get('module1')).toMatchObject({ note: 16, etat: 'reussi' });
    expect([...(await lireProgression('Jean Mabiala')).keys()]).toEqual(['module3']);
    expect((await lireProgression('Awa')).size).toBe(0);
  });
});
