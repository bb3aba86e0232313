import { describe, expect, it } from 'vitest';
import { fiche } from './ficheDeTest';
import { moduleParId } from '../modules/registre';
import type { DefinitionModule, Fiche } from '../modules/types';
import { fichesAffichees, premieresFiches } from './ordre';
import { fichesTriees, trierFiches } from './rangs';
import { creerFiltreur, entreeIndicateurs, fichesFiltrees, FILTRE_TOUS, listeVisible, normaliserRecherche } from './regles';

const m = (id: string) => moduleParId(id) as DefinitionModule;

describe('search', () => {
  it.each([
    ['  Élève ', 'eleve'],
    ['ÇA Été', 'ca ete'],
    ['MTN', 'mtn'],
    ['', ''],
  ])('normalises %j to %j', (entree, attendu) => expect(normaliserRecherche(entree)).toBe(attendu));

  const module1 = m('module1');
  const fiches = [
    fiche('a', '2026-11-03T00:00:00.000Z', { nom_client: 'Élève Mabiala', mode_paiement: 'MTN Mobile Money', statut: 'Soldé & Clôturé' }),
    fiche('b', '2026-11-02T00:00:00.000Z', { nom_client: 'Famille Okemba', mode_paiement: 'Wave', statut: 'En tri & retouche' }, true),
  ];
  const tous = { recherche: '', filtre: FILTRE_TOUS, triColonne: null, triSens: 'asc' as const };

  it.each([
    ['eleve', ['a']],
    ['mtn', ['a']],
    ['false', ['a', 'b']], // the envelope is searched: the "false" of est_formation
    ['true', ['b']], // est_exemple of the example
    ['2026', ['a', 'b']], // cree_le
    ['op-b', ['b']],
    ['introuvable', []],
  ])('search %j keeps %j', (recherche, ids) => {
    expect(listeVisible(module1, fiches, { ...tous, recherche }).map((f) => f.id)).toEqual(ids);
  });

  it('filters on the exact status and combines with the search', () => {
    expect(listeVisible(module1, fiches, { ...tous, filtre: 'Soldé & Clôturé' }).map((f) => f.id)).toEqual(['a']);
    expect(listeVisible(module1, fiches, { ...tous, filtre: 'Soldé & Clôturé', recherche: 'okemba' })).toEqual([]);
  });
});

describe('search typed letter after letter', () => {
  const module1 = m('module1');
  const fiches = ['Mabiala', 'Mab', 'Okemba', 'Maboula', 'Élodie Mabiala'].map((nom, i) =>
    fiche(`f${i}`, `2026-11-0${5 - i}T00:00:00.000Z`, { nom_client: nom, statut: i % 2 ? 'Soldé & Clôturé' : 'En tri & retouche' }),
  );
  // Each step is [records given, filter, search]; every answer must be the full filter's answer.
  const autres = [...fiches].reverse();
  const etapes: [readonly Fiche[], string, string][] = [
    [fiches, FILTRE_TOUS, 'm'],
    [fiches, FILTRE_TOUS, 'ma'],
    [fiches, FILTRE_TOUS, 'mab'],
    [fiches, FILTRE_TOUS, 'mabi'], // grows: narrows the last answer
    [fiches, FILTRE_TOUS, 'mab'], // shrinks: records dropped before come back
    [fiches, 'Soldé & Clôturé', 'mab'], // another filter
    [fiches, FILTRE_TOUS, 'mab'],
    [autres, FILTRE_TOUS, 'mabo'], // other records (a reload or a new sort): their own order
    [autres, FILTRE_TOUS, 'ÉLODIE MAB'],
    [autres, FILTRE_TOUS, ''],
  ];
  it('gives at every step what filtering all the records gives', () => {
    const filtrer = creerFiltreur();
    for (const [liste, filtre, recherche] of etapes) {
      const etat = { filtre, recherche };
      expect(filtrer(module1, liste, etat).map((f) => f.id), `${filtre} ${recherche}`).toEqual(
        fichesFiltrees(module1, liste, etat).map((f) => f.id),
      );
    }
  });
});

describe('sort comparators', () => {
  const module1 = m('module1');
  // Base order: most recently modified first.
  const base = fichesAffichees(
    [
      fiche('x', '2026-11-01T00:00:00.000Z', { date_evenement: '05/12/2026', montant_total: 9, nom_client: 'Émile', quantite: '' }),
      fiche('y', '2026-11-03T00:00:00.000Z', { date_evenement: '22/11/2026', montant_total: 10, nom_client: 'eric', quantite: 2 }),
      fiche('z', '2026-11-02T00:00:00.000Z', { date_evenement: '05/12/2026', montant_total: 100, nom_client: 'Zoé', quantite: 1 }),
      fiche('w', '2026-11-04T00:00:00.000Z', { date_evenement: 'bientôt', montant_total: '', nom_client: 'Ève', quantite: 0 }),
    ],
    false,
  );

  it('starts from the newest modification', () => expect(base.map((f) => f.id)).toEqual(['w', 'y', 'z', 'x']));

  it.each([
    // dates chronologically (22/11 before 05/12), a non-date compared as is, ties keep the base order
    ['date_evenement', 'asc', ['y', 'z', 'x', 'w']],
    ['date_evenement', 'desc', ['w', 'z', 'x', 'y']],
    // amounts numerically, an empty amount counts as 0
    ['montant_total', 'asc', ['w', 'x', 'y', 'z']],
    ['montant_total', 'desc', ['z', 'y', 'x', 'w']],
    // counts numerically: '' and 0 tie and keep base order in both directions
    ['quantite', 'asc', ['w', 'x', 'z', 'y']],
    ['quantite', 'desc', ['y', 'z', 'w', 'x']],
    // French collation: accents and case do not push names to the end
    ['nom_client', 'asc', ['x', 'y', 'w', 'z']],
    // a key that is not a field compares as text (missing values as empty)
    ['inconnue', 'asc', ['w', 'y', 'z', 'x']],
  ] as const)('%s %s', (cle, sens, ids) => {
    expect(trierFiches(module1, base, cle, sens).map((f) => f.id)).toEqual(ids);
  });

  it('sorts module 4 telephones as text', () => {
    const module4 = m('module4');
    const f = [fiche('a', '1', { telephone: '9' }), fiche('b', '0', { telephone: '10' })];
    expect(trierFiches(module4, f, 'telephone', 'asc').map((x) => x.id)).toEqual(['b', 'a']);
  });
});

describe('indicators', () => {
  it('leaves examples out of the indicators once an ordinary record is listed', () => {
    const ex = fiche('e', '1', {}, true);
    const ord = fiche('o', '1', {});
    expect(entreeIndicateurs([ex, ex])).toHaveLength(2);
    expect(entreeIndicateurs([ex, ord, ex])).toEqual([ord]);
  });

});

describe('the first rows of a list, without sorting it all', () => {
  // Few distinct values, so that sort values and change times tie often; dates in both forms,
  // amounts as numbers and texts, accented names, training records mixed in.
  let graine = 7;
  const hasard = (k: number) => (graine = (graine * 1103515245 + 12345) % 2147483648) % k;
  const dates = ['15/06/2026', '2026-06-15', '01/01/2027', '', '31/12/2025', 'bientôt'];
  const noms = ['Élodie', 'elodie', 'Brice', 'Zoé', '', 'Aïcha', 'aicha'];
  const montants: (string | number)[] = [0, 150000, '150000', 'n/a', -5, 99.5];
  const fiches: Fiche[] = Array.from({ length: 240 }, (_, i) => ({
    id: `f${String(1000 - hasard(1000)).padStart(4, '0')}-${i}`,
    modifie_le: `2026-12-0${1 + hasard(3)}T10:00:00.000Z`,
    date_evenement: dates[hasard(dates.length)],
    nom_client: noms[hasard(noms.length)],
    montant_total: montants[hasard(montants.length)],
    est_formation: hasard(5) === 0,
  })).sort((a, b) => (a.id < b.id ? -1 : 1)) as unknown as Fiche[];

  it.each([
    ['date_evenement', 'desc', false, 30],
    ['date_evenement', 'asc', true, 30],
    ['nom_client', 'asc', false, 30],
    ['nom_client', 'desc', false, 1],
    ['montant_total', 'desc', false, 30],
    ['montant_total', 'asc', true, 500],
  ] as const)('sorted by %s %s (training %s), the first %i are the sorted list’s', (cle, sens, formation, n) => {
    const tri = { triColonne: cle, triSens: sens };
    const liste = fichesTriees(m('module1'), fichesAffichees(fiches, formation), tri);
    const { fiches: premieres, entiere } = premieresFiches(m('module1'), fiches, formation, tri, n);
    expect(premieres.map((f) => f.id)).toEqual(liste.slice(0, n).map((f) => f.id));
    expect(entiere).toBe(liste.length <= n);
  });
});
