import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { appliquerCalculs, moduleParId } from '../modules/registre';
import type { DefinitionModule, ValeursFiche } from '../modules/types';
import { celluleCsv, decouperCellules, decouperLignes, ecrireCsv, lireCsv, nomFichierCsv, nombreCsv } from './csv';

const m = (id: string) => moduleParId(id) as DefinitionModule;

const exemples = (id: string): ValeursFiche[] => m(id).exemples.map((e) => appliquerCalculs(m(id), e));

describe('CSV writing', () => {
  it('writes the three example contracts: BOM, 15 labels, CRLF between lines and none at the end', () => {
    const texte = ecrireCsv(m('module1'), exemples('module1'));
    expect(texte.startsWith('\uFEFFN° contrat;Date événement;')).toBe(true);
    expect(texte.endsWith('\r\n')).toBe(false);
    const lignes = texte.slice(1).split('\r\n');
    expect(lignes).toHaveLength(4);
    expect(lignes[1].startsWith('LVN-EVT-001;05/12/2026;19/12/2026;')).toBe(true);
    expect(lignes[1]).toContain(';1;350000;350000;200000;150000;MTN Mobile Money;');
  });

  it.each([
    ['simple', 'simple'],
    ['avec, virgules', 'avec, virgules'],
    ['a;b', '"a;b"'],
    ['dit "oui"', '"dit ""oui"""'],
    ['deux\nlignes', '"deux\nlignes"'],
    ['retour\rchariot', '"retour\rchariot"'],
  ])('cell %j is written %j', (valeur, attendu) => expect(celluleCsv(valeur)).toBe(attendu));

  it('writes the module 3 notes label bare (commas only) and leaves missing values empty', () => {
    const texte = ecrireCsv(m('module3'), [{ code_equipement: 'MAT-1' }]);
    expect(texte).toContain(';Nombre de déclenchements, état batteries, déclencheur sans fil & double sauvegarde RAID');
    expect(texte.split('\r\n')[1]).toBe('MAT-1;;;;;;;;;');
  });

  it('names the file after the module and the local date', () => {
    expect(nomFichierCsv('module1', new Date(2026, 11, 1, 9, 30))).toBe('module1-01-12-2026.csv');
  });
});

describe('text a spreadsheet would run as a formula', () => {
  // The failure: a note typed as "=HYPERLINK(...)" on a team device was exported as it stands
  // and ran as a formula when the owner opened the file in a spreadsheet.
  const valeurs = ['=1+1', '+242 06 123 45 67', '-x', '@SOMME(A1)', '\t=1', '\r=1', "'=déjà", "''+deux", "'simple", 'Sainte-Anne', ''];
  const contact = (texte: string): ValeursFiche => ({ ...m('module4').exemples[0], nom_complet: texte, observations: texte });

  it.each(valeurs)('%j is exported behind one apostrophe only when it would run, and read back unchanged', (texte) => {
    const csv = ecrireCsv(m('module4'), [contact(texte)]);
    const cellule = decouperCellules(decouperLignes(csv.slice(1))[1], ';')[1];
    const dangereux = /^'*[=+\-@\t\r]/.test(texte);
    expect(cellule.startsWith("'")).toBe(dangereux || texte.startsWith("'"));
    if (dangereux) expect(cellule).toBe(`'${texte}`);
    const relu = lireCsv(m('module4'), csv);
    // Cells are read trimmed; the apostrophe keeps a leading tab or carriage return inside.
    expect(relu.ok && relu.lignes[0].observations).toBe(dangereux ? texte : texte.trim());
  });

  it('leaves numbers alone, negative ones included', () => {
    const source = exemples('module5').map((e) => ({ ...e, montant: -5000 }));
    const csv = ecrireCsv(m('module5'), source);
    expect(csv).not.toContain("'-");
    const relu = lireCsv(m('module5'), csv);
    expect(relu.ok && relu.lignes.map((l) => l.montant)).toEqual(source.map(() => -5000));
  });
});

describe('CSV reading', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 11, 1, 10, 0, 0));
  });
  afterEach(() => vi.useRealTimers());

  it('cuts rows outside quotes only, drops blank rows and CR before LF', () => {
    expect(decouperLignes('a;b\r\n"x\r\ny";z\n\n  \nc;d')).toEqual(['a;b', '"x\r\ny";z', 'c;d']);
  });

  it.each([
    ['a;b;c', ';', ['a', 'b', 'c']],
    ['"a;b";c', ';', ['a;b', 'c']],
    ['"dit ""oui""";x', ';', ['dit "oui"', 'x']],
    ['  a  ; " b " ', ';', ['a', 'b']],
    ['pre"fi;xe";z', ';', ['prefi;xe', 'z']],
    ['a,"35 000",c', ',', ['a', '35 000', 'c']],
    [';;', ';', ['', '', '']],
  ])('splits %j', (ligne, sep, cellules) => expect(decouperCellules(ligne, sep)).toEqual(cellules));

  it.each([
    ['35 000', 35000],
    ['35 000 FCFA', 0],
    ['12,5', 12.5],
    ['', 0],
    ['abc', 0],
    ['0x10', 0],
    ['-4', -4],
  ])('number cell %j reads %d', (cellule, n) => expect(nombreCsv(cellule)).toBe(n));

  it('reads an exported file back: same values, recomputed totals, a two-line note intact', () => {
    const source = exemples('module1').map((e, i) =>
      i === 0 ? { ...e, observations: 'Ligne 1 ; "citée"\nLigne 2', montant_total: 1 } : e,
    );
    const relu = lireCsv(m('module1'), ecrireCsv(m('module1'), source));
    expect(relu.ok).toBe(true);
    if (!relu.ok) return;
    expect(relu.lignes).toHaveLength(3);
    expect(relu.lignes[0].observations).toBe('Ligne 1 ; "citée"\nLigne 2');
    expect(relu.lignes[0].montant_total).toBe(350000); // the stale 1 is recomputed
    expect(relu.lignes[0].est_exemple).toBe(false);
    for (const [i, ligne] of relu.lignes.entries())
      for (const champ of m('module1').champs) {
        if (champ.cle === 'observations' && i === 0) continue;
        expect(ligne[champ.cle], champ.cle).toEqual(exemples('module1')[i][champ.cle]);
      }
  });

  it('reads a comma file through the keys and fills automatic values', () => {
    const relu = lireCsv(m('module1'), 'numero_contrat,quantite,prix_unitaire\nCTR-9,2,"35 000"\n');
    expect(relu).toEqual({
      ok: true,
      lignes: [
        {
          est_exemple: false,
          numero_contrat: 'CTR-9',
          quantite: 2,
          prix_unitaire: 35000,
          date_evenement: '01/12/2026',
          date_livraison: '01/12/2026',
          montant_total: 70000,
          reste_a_payer: 70000,
        },
      ],
    });
  });

  it('reads "35 000 FCFA" as 0, gives an empty date today, and lets the later duplicate column win', () => {
    const relu = lireCsv(m('module5'), '\uFEFFMontant;date_operation;N° pièce caisse;numero_piece\n35 000 FCFA;;A;B');
    expect(relu.ok && relu.lignes[0]).toMatchObject({ montant: 0, date_operation: '01/12/2026', numero_piece: 'B' });
  });

  it('gives a header that matches nothing only automatic values', () => {
    const relu = lireCsv(m('module5'), 'x;y\n1;2');
    expect(relu.ok && Object.keys(relu.lignes[0]).sort()).toEqual(['date_operation', 'est_exemple', 'numero_piece']);
    expect(relu.ok && relu.lignes[0].numero_piece).toMatch(/^CAI-2026-\d{4}$/);
  });

  it('refuses a file with fewer than two rows', () => {
    expect(lireCsv(m('module1'), '\uFEFFN° contrat\r\n  \r\n')).toEqual({
      ok: false,
      message: 'Le fichier CSV ne contient aucune donnée à importer.',
    });
  });
});
