import { beforeEach, describe, expect, it } from 'vitest';
import {
  CLE_ORIENTATION,
  enregistrerOrientation,
  lireOrientation,
  lireOrientations,
  orientationsRecommandees,
  retablirOrientations,
} from './orientation';
import {
  CLE_ALIGNEMENT,
  alignementParDefaut,
  definirDensiteGlobale,
  definirDispositionCellule,
  definirDispositionColonne,
  dispositionResolue,
  lireAlignementsModule,
  nombrePersonnalisations,
  reinitialiserAlignementsModule,
} from './alignement';

beforeEach(() => localStorage.clear());

describe('document orientation preferences', () => {
  it.each([
    ['absent', null],
    ['unreadable', '{pas du json'],
    ['not an object', '"landscape"'],
    ['unknown words', JSON.stringify({ fiche: 'vertical', liste: 'horizontal', vierge: 42 })],
  ])('%s storage reads as the recommended set', (_cas, brut) => {
    if (brut !== null) localStorage.setItem(CLE_ORIENTATION, brut);
    expect(lireOrientations()).toEqual(orientationsRecommandees());
    expect(lireOrientation('fiche')).toBe('portrait');
    expect(lireOrientation('liste')).toBe('landscape');
  });

  it('recording a type also sets the last orientation, keeping the other types', () => {
    enregistrerOrientation('liste', 'portrait');
    const apres = enregistrerOrientation('fiche', 'landscape');
    expect(apres).toEqual({ fiche: 'landscape', liste: 'portrait', vierge: 'landscape', contrat: 'portrait', derniere: 'landscape' });
    expect(lireOrientations()).toEqual(apres);
  });

  it('reset removes the key', () => {
    enregistrerOrientation('vierge', 'portrait');
    expect(retablirOrientations()).toEqual(orientationsRecommandees());
    expect(localStorage.getItem(CLE_ORIENTATION)).toBeNull();
  });
});

describe('table alignment preferences', () => {
  it('drops unknown words and entries left empty when reading', () => {
    localStorage.setItem(
      CLE_ALIGNEMENT,
      JSON.stringify({
        module2: {
          densiteGlobale: 'serré',
          colonnes: { prix_unitaire: { h: 'right', v: 'haut' }, statut: { h: 'justify' } },
          cellules: { 'r1::code': { pad: 'confort', x: 1 }, 'r2::code': 'left' },
        },
      }),
    );
    expect(lireAlignementsModule('module2')).toEqual({
      densiteGlobale: 'normal',
      colonnes: { prix_unitaire: { h: 'right' } },
      cellules: { 'r1::code': { pad: 'confort' } },
    });
    expect(lireAlignementsModule('module5')).toEqual({ densiteGlobale: 'normal', colonnes: {}, cellules: {} });
  });

  it('setters merge into the entry, keep other modules, and count customisations', () => {
    definirDispositionColonne('module1', 'nom_client', { h: 'center' });
    definirDispositionColonne('module1', 'nom_client', { v: 'bottom' });
    definirDispositionCellule('module1', 'r1', 'montant_total', { pad: 'compact' });
    definirDispositionCellule('module2', '__header__', 'code_formule', { h: 'left' });
    let p = lireAlignementsModule('module1');
    expect(p.colonnes.nom_client).toEqual({ h: 'center', v: 'bottom' });
    expect(nombrePersonnalisations(p)).toBe(2);
    p = definirDensiteGlobale('module1', 'compact');
    expect(nombrePersonnalisations(p)).toBe(3);
    expect(nombrePersonnalisations(reinitialiserAlignementsModule('module1'))).toBe(0);
    expect(JSON.parse(localStorage.getItem(CLE_ALIGNEMENT) ?? '{}').module1).toEqual({ densiteGlobale: 'normal', colonnes: {}, cellules: {} });
    expect(nombrePersonnalisations(lireAlignementsModule('module2'))).toBe(1);
  });

  it('resolves a cell property by property: cell, then column, then defaults', () => {
    const p = {
      densiteGlobale: 'confort' as const,
      colonnes: { montant: { v: 'top' as const, pad: 'compact' as const } },
      cellules: { 'r1::montant': { h: 'center' as const } },
    };
    expect(dispositionResolue(p, 'r1', 'montant', 'right')).toEqual({ h: 'center', v: 'top', pad: 'compact' });
    expect(dispositionResolue(p, 'r2', 'montant', 'right')).toEqual({ h: 'right', v: 'top', pad: 'compact' });
    expect(dispositionResolue(p, 'r2', 'libelle', 'left')).toEqual({ h: 'left', v: 'middle', pad: 'confort' });
  });

  it.each([
    ['montant', 'montant', 'right'],
    ['quantite', 'entier', 'right'],
    ['montant_total', 'calcule', 'right'],
    ['reste_a_payer', 'calcule', 'right'],
    ['Tarif_Journee', 'texte', 'right'],
    ['resultat', 'calcule', 'left'],
    ['date_evenement', 'date', 'center'],
    ['statut', 'statut', 'center'],
    ['numero_contrat', 'texte', 'center'],
    ['code_formule', 'texte', 'center'],
    ['id', 'texte', 'center'],
    ['etat_sac', 'select', 'center'],
    ['nom_client', 'texte', 'left'],
    ['identite', 'texte', 'left'],
    ['telephone', 'texte', 'left'],
  ])('column %s (%s) aligns %s by default', (cle, type, attendu) => {
    expect(alignementParDefaut(cle, type)).toBe(attendu);
  });
});
