import { describe, expect, it } from 'vitest';
import { fiche } from '../../liste/ficheDeTest';
import { MODULES, moduleParId } from '../../modules/registre';
import type { DefinitionModule } from '../../modules/types';
import { colonnesTelephone, couleurBadge, enteteCourt, texteCompte, titreFiche, totauxTelephone } from './liste';

const m = (id: string) => moduleParId(id) as DefinitionModule;

describe('phone columns and short headers', () => {
  it.each([
    ['module1', [['numero_contrat', 'Réf.'], ['date_evenement', 'Date'], ['montant_total', 'Total contrat']]],
    ['module2', [['code_formule', 'Code offre'], ['prix_unitaire', 'Tarif public'], ['statut', 'Disponibilité']]],
    ['module3', [['code_equipement', 'Réf. matériel'], ['date_controle', 'Date'], ['montant_total', 'Valeur parc']]],
    ['module4', [['code_contact', 'Réf.'], ['nom_complet', 'Nom / Famill'], ['statut', 'Statut']]],
    ['module5', [['numero_piece', 'Réf.'], ['date_operation', 'Date'], ['montant', 'Montant']]],
  ])('%s', (id, attendu) => {
    expect(colonnesTelephone(m(id)).map((c) => [c.cle, c.entete])).toEqual(attendu);
  });

  it('aligns amounts right, dates and statuses centre, the rest left', () => {
    expect(colonnesTelephone(m('module1')).map((c) => c.alignement)).toEqual(['left', 'center', 'right']);
    expect(colonnesTelephone(m('module4')).map((c) => c.alignement)).toEqual(['left', 'left', 'center']);
  });

  it.each([
    ['Numéro de dossier', 'Réf.'],
    ['numero client', 'Réf.'],
    ['Numérotation interne', 'Numérotation'],
    ['Statut du dossier (interne)', 'Statut'],
    ['Montant versé (FCFA)', 'Montant'],
    ['Désignation complète du matériel', 'Désignation'],
    ['Abcdefghijklmnopq rst', 'Abcdefghijkl'],
  ])('short header of %j is %j', (libelle, attendu) => expect(enteteCourt(libelle)).toBe(attendu));
});

describe('badges, titles, counts and totals', () => {
  it.each([
    ['Client confirmé', 'vert'],
    ['En attente', 'orange'],
    ['En cours', 'orange'],
    ['Annulée', 'rouge'],
    ['Archivé', 'gris'],
    ['Formule phare', 'bleu'],
  ])('badge of %j is %s', (statut, couleur) => expect(couleurBadge(statut)).toBe(couleur));

  it('gives every studio status but "Client confirmé" the default blue', () => {
    const statuts = MODULES.flatMap((mod) => mod.champs.find((c) => c.type === 'statut')?.options ?? []);
    expect(statuts.filter((s) => couleurBadge(s) !== 'bleu')).toEqual(['Client confirmé']);
  });

  it.each([
    [{ numero_contrat: ' LVN-1 ', nom_complet: 'X', id: 'i' }, 'LVN-1'],
    [{ code_formule: 'FOR-1', id: 'i' }, 'FOR-1'], // first key starting with code
    [{ nom_complet: '  ', code_contact: 'CLI-1', id: 'i' }, 'CLI-1'],
    [{ id: 'abc' }, 'abc'],
  ])('title of %j', (f, attendu) => expect(titreFiche(f)).toBe(attendu));

  it('counts with plural, examples and read-only', () => {
    const ex = fiche('e', '1', {}, true);
    const ord = fiche('o', '1', {});
    expect(texteCompte([], true)).toBe('0 élément');
    expect(texteCompte([ord], true)).toBe('1 élément');
    expect(texteCompte([ex, ex, ex], true)).toBe('3 éléments (exemples)');
    expect(texteCompte([ex, ord], false)).toBe('2 éléments · Lecture seule');
  });

  it('totals amount columns under "Total (<n>)", none without an amount column', () => {
    const module5 = m('module5');
    const col = colonnesTelephone(module5);
    const f = [fiche('a', '1', { montant: 200000 }), fiche('b', '1', { montant: 'abc' }), fiche('c', '1', { montant: 0.555 })];
    expect(totauxTelephone(col, f)).toEqual(['Total (3)', null, 200000.56]);
    expect(totauxTelephone(col, [])).toBeNull();
    expect(totauxTelephone(colonnesTelephone(m('module4')), f)).toBeNull();
  });
});
