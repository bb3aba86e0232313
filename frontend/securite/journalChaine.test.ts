import { describe, expect, it } from 'vitest';
import { construireEntree, trierOrdreChaine, verifierChaine, VerificationDesordre, type EntreeJournal } from './journalChaine';

/** n chained entries; the ids are not in append order (as random UUIDs are not). */
function chaine(n: number): EntreeJournal[] {
  const entrees: EntreeJournal[] = [];
  for (let i = 0; i < n; i++) {
    entrees.push(
      construireEntree(entrees[i - 1], {
        id: `${(i * 7919) % 1000}`.padStart(4, '0'),
        horodatage: `2026-12-01T08:00:00.${String(i % 3).padStart(3, '0')}Z`,
        utilisateur: 'patron',
        action: 'CREATION',
        cible: `t:${i}`,
        details: i % 4 === 0 ? 'Studio | Lumière' : `n=${i}`,
      }),
    );
  }
  return entrees;
}

const parCle = (entrees: EntreeJournal[]): EntreeJournal[] => [...entrees].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));

/** The check fed in key order, in slices of uneven sizes. */
function desordre(entrees: EntreeJournal[], total = entrees.length) {
  const v = new VerificationDesordre();
  const lues = parCle(entrees);
  for (let i = 0, taille = 1; i < lues.length; i += taille, taille = (taille % 5) + 1) v.ajouter(lues.slice(i, i + taille));
  return v.conclure(total);
}

type Degat = (e: EntreeJournal[]) => EntreeJournal[];
const changer = (k: number, champs: Partial<Record<keyof EntreeJournal, unknown>>): Degat => (e) =>
  e.map((x, i) => (i === k ? ({ ...x, ...champs } as EntreeJournal) : x));

describe('a check fed in key order finds what the check in chain order finds', () => {
  const cas: [string, Degat][] = [
    ['an intact journal', (e) => e],
    ['a changed detail', changer(5, { details: 'n=x' })],
    ['a changed digest', changer(9, { hash_courant: 'f'.repeat(64) })],
    ['a digest in capitals', (e) => changer(3, { hash_courant: e[3].hash_courant.toUpperCase() })(e)],
    ['a previous digest in capitals', (e) => changer(4, { hash_precedent: e[4].hash_precedent.toUpperCase() })(e)],
    ['a first entry naming another previous digest', changer(0, { hash_precedent: '1'.repeat(64) })],
    ['a digest that is not a text', changer(6, { hash_courant: 42 })],
    ['a detail that is a number, hashed as its text', changer(7, { details: 7 })],
    ['a deleted middle entry', (e) => e.filter((_, i) => i !== 6)],
    ['a deleted last entry', (e) => e.slice(0, -1)],
    ['two ranks swapped', (e) => changer(2, { rang_ajout: e[3].rang_ajout })(changer(3, { rang_ajout: e[2].rang_ajout })(e))],
    ['two equal ranks, the later entry with the earlier instant', (e) => changer(6, { rang_ajout: e[5].rang_ajout })(e)],
    ['two equal ranks, in the order of their instants', (e) => changer(8, { rang_ajout: e[7].rang_ajout })(e)],
    ['two equal ranks and instants, kept in key order', (e) => changer(8, { rang_ajout: e[7].rang_ajout, horodatage: e[7].horodatage })(e)],
    ['a rank removed by hand', changer(10, { rang_ajout: undefined })],
    ['a rank that is not whole', changer(4, { rang_ajout: 2.5 })],
    ['ranks far apart', (e) => e.map((x) => ({ ...x, rang_ajout: x.rang_ajout * 1000 }))],
  ];
  it.each(cas)('%s', (_nom, degat) => {
    const entrees = degat(chaine(14));
    expect(desordre(entrees)).toEqual(verifierChaine(trierOrdreChaine(parCle(entrees))));
  });

  it('finds every damage above an anomaly, but those that leave the chain in order', () => {
    const intacts = cas.filter(([, degat]) => desordre(degat(chaine(14))).intact).map(([nom]) => nom);
    expect(intacts).toEqual([
      'an intact journal',
      'a deleted last entry',
      'two equal ranks, in the order of their instants',
      'ranks far apart',
    ]);
  });
});

describe('entries counted before the check', () => {
  it('are the ones followed: entries appended meanwhile wait for the next check', () => {
    const entrees = chaine(10);
    const faussee = changer(9, { details: 'n=x' })(entrees);
    expect(desordre(faussee, 9)).toEqual({ intact: true, total: 9 });
  });

  it('being fewer at the end, what was received is checked', () => {
    expect(desordre(chaine(10).slice(0, 8), 10)).toEqual({ intact: true, total: 8 });
    expect(desordre([], 3)).toEqual({ intact: true, total: 0 });
  });
});
