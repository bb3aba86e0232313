import { describe, expect, it } from 'vitest';
import { fiche } from './ficheDeTest';
import { calculerIndicateurs, MODULES, moduleParId } from '../modules/registre';
import type { DefinitionModule, Fiche, ValeursFiche } from '../modules/types';
import { fichesAffichees } from './ordre';
import { ListePreparee, listePreparee, retenirDepuis, type Retenue } from './preparee';
import { trierFiches } from './rangs';
import { entreeIndicateurs, FILTRE_TOUS, listeVisible, type EtatListe } from './regles';

const module1 = moduleParId('module1') as DefinitionModule;


describe('search over prepared texts', () => {
  // Each record is searched with texts typed as a user would; the prepared list keeps it exactly
  // when the whole list rules do.
  it.each<[string, ValeursFiche, string[]]>([
    ['accents, composed and decomposed', { a: 'Élève', b: 'E\u0301le\u0300ve', c: 'Ça coûte' }, ['eleve', 'ÉLÈVE', 'ca cou', 'élève ele', 'e\u0301']],
    ['case and ligatures', { a: 'MTN Mobile Money', b: 'Œuvre', c: 'STRASSE ß' }, ['mtn mobile', 'œuvre', 'oeuvre', 'strasse ß', 'ss']],
    ['final sigma', { a: 'ΟΔΟΣ', b: 'Σας' }, ['οδος', 'οδοσ', 'ς σας']],
    ['numbers, flags and missing values', { a: 0, b: -0, c: 1.5, d: 1e21, e: true, f: null, g: undefined, h: Number.NaN }, ['0 0 1.5', '1e+21', 'true', 'nan', '  ']],
    ['objects have no text', { a: { x: 1 }, b: ['y'], c: 'z' }, ['object', 'y', ' z']],
    ['empty and blank values', { a: '', b: '  Mabiala  ', c: '', d: ' ' }, ['mabiala', '  mabiala  ', 'a ', ' ']],
    ['dashes, symbols and emoji', { a: 'Réservé — Acompte reçu', b: '30×30 · 😀' }, ['reserve — acompte', '30×30', '😀', '—']],
  ])('%s', (_nom, valeurs, recherches) => {
    const fiches = [fiche('x', '2026-11-01T00:00:00.000Z', valeurs)];
    const p = new ListePreparee(fiches);
    for (const recherche of recherches) {
      const etat = { filtre: FILTRE_TOUS, recherche, triColonne: null, triSens: 'asc' as const };
      expect(p.assembler(null, retenirDepuis(module1, p, etat, null).gardes), recherche).toEqual(listeVisible(module1, fiches, etat));
    }
  });
});

describe('list answers from prepared positions', () => {
  // Ties in every sort kind, collation-equal texts (a composed and a decomposed É), dates and
  // non-dates, empty and text amounts.
  const noms = ['Émile', 'emile', 'Zoé', 'Ève', '', 'eric', 'E\u0301mile', 'zoe', 'Mabiala', 'Élodie Mabiala', 'MABIALA', 'Okemba'];
  const dates = ['05/12/2026', '22/11/2026', '05/12/2026', 'bientôt', '', '01/01/2025'];
  // Decimal amounts: their sum depends on the order they are added in.
  const montants: unknown[] = [9, 10, '', 0.1, '10', 0, -0, 'abc', 0.2, 9, 0.3];
  const statuts = ['Soldé & Clôturé', 'En tri & retouche', 'Réservé — Acompte reçu', 'Annulée'];
  const fiches = fichesAffichees(
    noms.map((nom, i) =>
      fiche(`f${i}`, `2026-11-${String(1 + (i % 5)).padStart(2, '0')}T00:00:00.000Z`, {
        nom_client: nom,
        date_evenement: dates[i % dates.length],
        montant_total: montants[i % montants.length],
        quantite: i % 3 === 0 ? '' : i % 4,
        statut: statuts[i % statuts.length],
        numero_contrat: `PRE-${String(12 - i).padStart(3, '0')}`,
        reste_a_payer: montants[(i * 7) % montants.length],
      }, i % 5 === 4),
    ),
    false,
  );

  const tris: Pick<EtatListe, 'triColonne' | 'triSens'>[] = [{ triColonne: null, triSens: 'asc' }];
  for (const cle of ['nom_client', 'date_evenement', 'montant_total', 'quantite', 'numero_contrat', 'inconnue'])
    for (const sens of ['asc', 'desc'] as const) tris.push({ triColonne: cle, triSens: sens });

  // Typed letter after letter, cleared, another filter, a shrinking and a growing search.
  const saisies: [string, string][] = [
    [FILTRE_TOUS, ''],
    [FILTRE_TOUS, 'm'],
    [FILTRE_TOUS, 'ma'],
    [FILTRE_TOUS, 'MAB'],
    [FILTRE_TOUS, 'mabi'],
    [FILTRE_TOUS, 'ab'],
    ['Soldé & Clôturé', 'ab'],
    ['Soldé & Clôturé', 'abi'],
    [FILTRE_TOUS, 'abi'],
    [FILTRE_TOUS, 'élo'],
    [FILTRE_TOUS, '2026'],
    [FILTRE_TOUS, 'false'],
    [FILTRE_TOUS, 'introuvable'],
    ['En tri & retouche', ''],
    [FILTRE_TOUS, ''],
  ];

  it.each(tris)('sort %j: every step gives the records and indicators the whole list rules give', (tri) => {
    const p = new ListePreparee(fiches);
    let retenue: Retenue = null;
    for (const [filtre, recherche] of saisies) {
      const etat: EtatListe = { ...tri, filtre, recherche };
      retenue = retenirDepuis(module1, p, etat, retenue);
      const positions = p.positions(p.ordre(module1, tri.triColonne, tri.triSens), retenue.gardes);
      const attendues = listeVisible(module1, fiches, etat);
      expect(p.fichesAux(positions).map((f) => f.id), `${filtre} « ${recherche} »`).toEqual(attendues.map((f) => f.id));
      expect(p.indicateurs(module1, positions), `${filtre} « ${recherche} »`).toEqual(calculerIndicateurs(module1, entreeIndicateurs(attendues)));
    }
  });

  it('reads the records for a formula that is not a sum per record', () => {
    const moyenne = (l: readonly ValeursFiche[]) => l.reduce((s, f) => s + Number(f.quantite || 0), 0) / l.length;
    const module = { ...module1, indicateurs: [...module1.indicateurs, { libelle: 'Quantité moyenne', formule: moyenne }] };
    const p = new ListePreparee(fiches);
    const gardes = retenirDepuis(module, p, { filtre: FILTRE_TOUS, recherche: 'mab' }, null).gardes;
    const attendues = listeVisible(module, fiches, { filtre: FILTRE_TOUS, recherche: 'mab', triColonne: 'quantite', triSens: 'desc' });
    expect(p.indicateurs(module, p.positions(p.ordre(module, 'quantite', 'desc'), gardes))).toEqual(calculerIndicateurs(module, entreeIndicateurs(attendues)));
  });

  it('starts the search again for other records, another module or after a prepared text is reused', () => {
    const autres = [...fiches].reverse();
    const p = listePreparee(fiches);
    expect(listePreparee(fiches)).toBe(p);
    const etat = { filtre: FILTRE_TOUS, recherche: 'mab' };
    const avant = retenirDepuis(module1, p, etat, null);
    // Over other records, a growing search must not narrow positions found in the first list.
    const q = listePreparee(autres);
    const apres = retenirDepuis(module1, q, { ...etat, recherche: 'mabi' }, avant);
    expect(q.assembler(null, apres.gardes).map((f) => f.id)).toEqual(listeVisible(module1, autres, { ...etat, recherche: 'mabi', triColonne: null, triSens: 'asc' }).map((f) => f.id));
    // Texts prepared in slices give the same answers.
    const r = new ListePreparee(fiches);
    let tranches = 0;
    while (!r.preparer(() => tranches++ % 2 === 0));
    const gardes = retenirDepuis(module1, r, etat, null).gardes;
    expect(r.assembler(null, gardes)).toEqual(p.assembler(null, avant.gardes));
  });

  it('gives an empty list for an empty read', () => {
    const p = new ListePreparee<Fiche>([]);
    expect(p.assembler(p.ordre(module1, 'nom_client', 'desc'), retenirDepuis(module1, p, { filtre: FILTRE_TOUS, recherche: 'a' }, null).gardes)).toEqual([]);
  });
});

describe('indicator formulas that are sums per record', () => {
  const valeurs: ValeursFiche[] = [
    { statut: 'Annulée', montant_total: 5, montant: 5 },
    { statut: 'Encaissée', montant_total: 0.1, montant: '0.1' },
    { statut: 'Formule phare', montant_total: -0, montant: '' },
    { statut: 'Client confirmé', montant_total: 0.2, montant: 'x' },
    { montant_total: '0.3', montant: 0.3 },
  ];
  const formules = MODULES.flatMap((m) => m.indicateurs.map((i) => [`${m.id} ${i.libelle}`, i.formule] as const));
  it.each(formules)('%s: the formula is the sum of its numbers per record, in order', (_nom, formule) => {
    expect(formule.parFiche).toBeDefined();
    for (let debut = 0; debut < valeurs.length; debut++) {
      const liste = [...valeurs.slice(debut), ...valeurs.slice(0, debut)];
      let somme = 0;
      for (const f of liste) somme += formule.parFiche?.(f) ?? Number.NaN;
      expect(somme).toBe(formule(liste));
    }
  });
});

describe('sort ranks prepared in idle-time slices', () => {
  // Enough records for the merge sort to pause many times; few distinct values, so ties abound.
  const noms = ['Émile', 'emile', 'E\u0301mile', 'Zoé', 'zoe', 'Ève', '', 'eric', 'Mabiala', 'MABIALA', 'Okemba', 'Œuvre'];
  const dates = ['05/12/2026', '22/11/2026', 'bientôt', '', '01/01/2025', '1/1/2025'];
  let graine = 7;
  const hasard = (k: number) => (graine = (graine * 1103515245 + 12345) % 2147483648) % k;
  const fiches = Array.from({ length: 6000 }, (_, i) =>
    fiche(`f${i}`, `2026-11-${String(1 + hasard(28)).padStart(2, '0')}T00:00:00.000Z`, {
      nom_client: `${noms[hasard(noms.length)]}${hasard(3) === 0 ? ` ${hasard(500)}` : ''}`,
      date_evenement: dates[hasard(dates.length)],
      montant_total: hasard(4) === 0 ? '' : hasard(50) / 4,
      numero_contrat: `PRE-${hasard(3000)}`,
    }),
  );
  const module = { ...module1, colonnes: ['nom_client', 'date_evenement', 'montant_total', 'numero_contrat', 'inconnue'] };

  it('give the orders computed at once and the whole list rules', () => {
    const p = new ListePreparee(fiches);
    let pas = 0;
    let tranches = 0;
    // Each slice allows one step only.
    while (!p.preparerTris(module, () => ++pas % 2 === 1)) tranches++;
    expect(tranches).toBeGreaterThan(10);
    const q = new ListePreparee(fiches);
    for (const cle of module.colonnes)
      for (const sens of ['asc', 'desc'] as const) {
        const attendu = trierFiches(module, fiches, cle, sens).map((f) => f.id);
        expect(p.fichesAux(p.ordre(module, cle, sens)).map((f) => f.id), `${cle} ${sens}`).toEqual(attendu);
        expect(q.fichesAux(q.ordre(module, cle, sens)).map((f) => f.id), `${cle} ${sens}`).toEqual(attendu);
      }
  });
});
