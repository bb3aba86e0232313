import { describe, expect, it } from 'vitest';
import type { DefinitionChamp, DefinitionModule, TypeChamp } from '../modules/types';
import { module1 } from '../modules/module1';
import { alignementsVides, type PreferencesAlignement } from './alignement';
import {
  colonnesEtat,
  largeursEffectives,
  partsColonnes,
  modeleFiche,
  modeleListe,
  modeleVierge,
  nomFichierExport,
  nomFichierVierge,
  titreEtat,
} from './modele';

type ModuleTest = Pick<DefinitionModule, 'id' | 'nom' | 'objetCentral' | 'champs' | 'colonnes'>;

/** A module of n text fields f1…fn, the first three listed. */
function moduleDeChamps(n: number, types: Partial<Record<string, TypeChamp>> = {}): ModuleTest {
  const champs: DefinitionChamp[] = Array.from({ length: n }, (_, i) => ({
    cle: `f${i + 1}`,
    libelle: `Champ ${i + 1}`,
    type: types[`f${i + 1}`] ?? 'texte',
  }));
  return { id: 'module1', nom: 'Essai', objetCentral: 'Objet essai', champs, colonnes: ['f1', 'f2', 'f3'] };
}

const structure = { nomOrganisme: 'Studio Lumière', devise: 'FCFA' };
const contrat = (id: string, total: number | string, reste: number | string = 0) => ({
  id,
  numero_contrat: `LVN-${id}`,
  date_evenement: '05/12/2026',
  nom_client: 'Famille Mabiala',
  type_evenement: 'Baptême & Réception',
  montant_total: total,
  reste_a_payer: reste,
});

describe('sheet of one record', () => {
  it.each([
    // fields, landscape rows, last right label
    [12, 6, 'Champ 12'],
    [13, 7, ''],
  ])('%i fields in landscape give %i rows of 4 columns', (n, lignes, dernierLibelleDroit) => {
    const m = modeleFiche({ module: moduleDeChamps(n), fiche: { id: 'abc' }, structure, orientation: 'landscape' });
    expect(m.entetes).toEqual(['Rubrique', 'Information', 'Rubrique', 'Information']);
    expect(m.largeursColonnes).toEqual(['19%', '31%', '19%', '31%']);
    expect(m.lignes).toHaveLength(lignes);
    expect(m.lignes.every((l) => l.length === 4)).toBe(true);
    expect(m.lignes[0]).toEqual(['Champ 1', '—', `Champ ${lignes + 1}`, '—']);
    expect(m.lignes[lignes - 1][2]).toBe(dernierLibelleDroit);
  });

  it('portrait: one row per field, amounts formatted, empty as a dash, reference from the first column', () => {
    const m = modeleFiche({
      module: module1,
      fiche: { id: '0123456789abcdef', numero_contrat: '  ', montant_total: 350000, nom_client: '  Mabiala  ' },
      structure: { devise: 'CDF' },
      orientation: 'portrait',
      dateDocument: '01/12/2026',
    });
    expect(m.titre).toBe('Prestation photo');
    expect(m.reference).toBe('01234567');
    expect(m.entetes).toEqual(['Rubrique', 'Information enregistrée']);
    expect(m.lignes).toHaveLength(module1.champs.length);
    const valeur = (libelle: string) => m.lignes.find((l) => l[0] === libelle)?.[1];
    expect(valeur('Total contrat')).toBe('350 000 CDF');
    expect(valeur('Acompte / Encaissé')).toBe('0 CDF');
    expect(valeur('Mariés / Famille')).toBe('Mabiala');
    expect(valeur('Lieu / Paroisse / Salle')).toBe('—');
    expect(m.signable).toBe(true);
    expect(m.alignements).toEqual(['left', 'left']);
  });
});

describe('statement of records', () => {
  const prefs = alignementsVides();
  const etat = (fiches: ReturnType<typeof contrat>[], orientation: 'portrait' | 'landscape' = 'portrait', p = prefs) =>
    modeleListe({ module: module1, fiches, structure, orientation, titre: titreEtat(module1), alignements: p });

  it('one record: a reference and no totals row', () => {
    const m = etat([contrat('a1', 350000)]);
    expect(m.reference).toBe('LVN-a1');
    expect(m.ligneTotaux).toBeUndefined();
  });

  it('two records: "TOTAL (2)" and the sums of the amount columns, non-numbers counting 0', () => {
    const m = etat([contrat('a1', 350000, 150000), contrat('a2', 'abc', '20000')]);
    expect(m.reference).toBeUndefined();
    expect(m.entetes).toEqual(['N° contrat', 'Date événement', 'Mariés / Famille', 'Célébration', 'Total contrat', 'Reste avant livraison']);
    expect(m.ligneTotaux).toEqual(['TOTAL (2)', '', '', '', '350 000 FCFA', '170 000 FCFA']);
    expect(m.lignes[1][4]).toBe('0 FCFA');
  });

  it('a list without amount columns has no totals row', () => {
    const m = modeleListe({
      module: moduleDeChamps(4),
      fiches: [{ id: 'a' }, { id: 'b' }],
      structure,
      orientation: 'portrait',
      titre: 'x',
      alignements: prefs,
    });
    expect(m.ligneTotaux).toBeUndefined();
  });

  it('landscape fills up to 9 columns in field order and never adds a long text', () => {
    const module = moduleDeChamps(15, { f4: 'textarea' });
    const m = { ...module, colonnes: ['f1', 'f2', 'f3', 'f5', 'f6'] };
    expect(colonnesEtat(m, 'landscape')).toEqual(['f1', 'f2', 'f3', 'f5', 'f6', 'f7', 'f8', 'f9', 'f10']);
    expect(colonnesEtat(m, 'portrait')).toEqual(['f1', 'f2', 'f3', 'f5', 'f6']);
    expect(colonnesEtat(module1, 'landscape').slice(6)).toEqual(['date_livraison', 'lieu_ceremonie', 'formule_choisie']);
  });

  it('alignments: defaults from the column kind, then column entries, then cell entries; density from the module', () => {
    const p: PreferencesAlignement = {
      densiteGlobale: 'confort',
      colonnes: { nom_client: { h: 'center' } },
      cellules: { 'a2::montant_total': { h: 'left', v: 'top' }, '__header__::numero_contrat': { h: 'left' } },
    };
    const m = etat([contrat('a1', 1), contrat('a2', 2)], 'portrait', p);
    expect(m.alignements).toEqual(['center', 'center', 'center', 'left', 'right', 'right']);
    expect(m.alignementsEntetes?.[0]).toEqual({ h: 'left', v: 'middle', pad: 'confort' });
    expect(m.alignementsCellules?.[0][4]).toEqual({ h: 'right', v: 'middle', pad: 'confort' });
    expect(m.alignementsCellules?.[1][4]).toEqual({ h: 'left', v: 'top', pad: 'confort' });
    expect(m.densiteTableau).toBe('confort');
  });
});

describe('blank form', () => {
  it.each([
    ['portrait', 5, 12],
    ['landscape', 8, 10],
  ] as const)('%s: the first %i fields that are not computed, %i numbered rows', (orientation, nbChamps, nbLignes) => {
    const m = modeleVierge({ module: module1, structure, orientation });
    const attendus = module1.champs.filter((c) => c.type !== 'calcule').slice(0, nbChamps).map((c) => c.libelle);
    expect(m.entetes).toEqual(['Repère', ...attendus, 'Reporté', 'Réf. app']);
    expect(m.lignes).toHaveLength(nbLignes);
    expect(m.lignes[nbLignes - 1]).toEqual([String(nbLignes), ...attendus.map(() => ''), '[ ]', '']);
    expect(m.signable).toBe(false);
    expect(m.titre).toBe(`Fiche de saisie vierge — ${module1.nom}`);
  });
});

describe('file names and widths', () => {
  it('names exports after the module, the orientation and the clock', () => {
    expect(nomFichierExport('module1', 'portrait', 1796090699601)).toBe('module1-portrait-1796090699601.pdf');
    expect(nomFichierVierge('module3', 'landscape')).toBe('fiche-vierge-module3-landscape.pdf');
  });
  it('ignores widths whose count differs from the headers', () => {
    expect(largeursEffectives({ entetes: ['a', 'b', 'c'], largeursColonnes: ['34%', '66%'] })).toEqual(['*', '*', '*']);
    expect(largeursEffectives({ entetes: ['a', 'b'], largeursColonnes: ['34%', '66%'] })).toEqual(['34%', '66%']);
  });
  it.each([
    ['equal shares for a statement', { entetes: ['a', 'b', 'c'] }, [33.333, 33.333, 33.333]],
    ['given percentages kept', { entetes: ['a', 'b'], largeursColonnes: ['34%', '66%'] }, [34, 66]],
    ['stars share what the percentages leave', { entetes: ['a', 'b', 'c'], largeursColonnes: ['40%', '*', '*'] }, [40, 30, 30]],
    ['a miscounted list is ignored', { entetes: ['a', 'b'], largeursColonnes: ['90%'] }, [50, 50]],
  ])('shares the table width as the PDF builder does: %s', (_, modele, attendu) => {
    expect(partsColonnes(modele)).toEqual(attendu);
  });
});
