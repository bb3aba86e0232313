import { describe, expect, it } from 'vitest';
import { ligneJournal, progressionEspacee, texteProgression, texteVerification } from './journalVue';

describe('progress of a long check', () => {
  it.each([
    [0, 0, 'Vérification en cours : 0 / 0 entrées…'],
    [5000, 100000, 'Vérification en cours : 5 000 / 100 000 entrées…'],
  ])('%i of %i reads "%s"', (v, t, texte) => {
    expect(texteProgression(v, t)).toBe(texte);
  });
});

describe('progress shown while a long check reports every slice', () => {
  it('passes on the first and the last report, and one at most per interval in between', () => {
    let horloge = 0;
    const vues: [number, number][] = [];
    const suivi = progressionEspacee((v, t) => vues.push([v, t]), 100, () => horloge);
    for (const [t, v] of [[0, 0], [10, 250], [60, 500], [120, 750], [150, 1000], [230, 1250], [240, 1500]] as const) {
      horloge = t;
      suivi(v, 1500);
    }
    expect(vues).toEqual([[0, 1500], [750, 1500], [1250, 1500], [1500, 1500]]);
  });
});

describe('journal screen rows', () => {
  it('cuts the instant to the second and the digest to 12 characters', () => {
    const l = ligneJournal({
      id: 'x', horodatage: '2026-12-01T02:05:12.344Z', utilisateur: 'patron', action: 'CREATION', cible: 't:1', details: '',
      hash_precedent: '0'.repeat(64), hash_courant: 'abcdef0123456789'.repeat(4),
    } as Parameters<typeof ligneJournal>[0]);
    expect([l.horodatage, l.empreinte]).toEqual(['2026-12-01 02:05:12', 'abcdef012345']);
    expect(texteVerification({ intact: true, total: 0 })).toBe('Chaîne SHA-256 intacte (0 entrées).');
    expect(texteVerification({ intact: false, total: 4, anomalieIndex: 2 })).toBe("Anomalie détectée à l'index 2.");
  });
});
