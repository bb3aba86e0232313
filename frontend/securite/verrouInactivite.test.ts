// The inactivity watch on a controlled clock, as both devices use it.

import { describe, expect, it } from 'vitest';
import { HorlogeControlee } from '../commun/horloge';
import { INTERVALLE_CONTROLE_MS, reglesVerrou } from './verrou';
import { VeilleInactivite } from './verrouInactivite';

const REGLES = { delaiMs: 300_000, motifInactivite: 'inactif', motifArrierePlan: 'arrière-plan' };

function veille(attendreRetour: boolean) {
  const horloge = new HorlogeControlee(1_000_000);
  const motifs: string[] = [];
  const v = new VeilleInactivite(horloge, REGLES, (m) => motifs.push(m), { attendreRetour });
  return { horloge, motifs, v };
}

describe('the inactivity watch', () => {
  it('fires once, within one check after the delay since the last activity, then stops', () => {
    const { horloge, motifs, v } = veille(false);
    v.demarrer();
    horloge.avancer(200_000);
    v.activite();
    horloge.avancer(300_000 - 1);
    expect(motifs).toEqual([]);
    horloge.avancer(INTERVALLE_CONTROLE_MS);
    expect(motifs).toEqual(['inactif']);
    expect([v.active, horloge.repetitions]).toEqual([false, 0]);
  });

  // [case, waits for the return, time hidden, fired while hidden, fired on return]
  it.each<[string, boolean, number, string[], string[]]>([
    ['main device: the check goes on in the background', false, 400_000, ['inactif'], ['inactif']],
    ['team device: the return decides, with its own reason', true, 400_000, [], ['arrière-plan']],
    ['team device: back before the delay, nothing', true, 200_000, [], []],
  ])('%s', (_n, attendreRetour, cachee, pendant, apres) => {
    const { horloge, motifs, v } = veille(attendreRetour);
    v.demarrer();
    v.visibilite(true);
    horloge.avancer(cachee);
    expect(motifs).toEqual(pendant);
    v.visibilite(false);
    expect(motifs).toEqual(apres);
  });

  it('a team device back before the delay, idle all along, ends at the next check', () => {
    const { horloge, motifs, v } = veille(true);
    v.demarrer();
    horloge.avancer(150_000);
    v.visibilite(true);
    horloge.avancer(200_000);
    v.visibilite(false);
    expect(motifs).toEqual([]);
    horloge.avancer(INTERVALLE_CONTROLE_MS);
    expect(motifs).toEqual(['inactif']);
  });

  it('stopped, it fires nothing; started again, it counts from then', () => {
    const { horloge, motifs, v } = veille(false);
    v.visibilite(true);
    horloge.avancer(600_000);
    v.visibilite(false);
    v.controler();
    expect(motifs).toEqual([]);
    v.demarrer();
    horloge.avancer(300_000 - INTERVALLE_CONTROLE_MS);
    expect(motifs).toEqual([]);
    horloge.avancer(INTERVALLE_CONTROLE_MS);
    expect(motifs).toEqual(['inactif']);
  });

  it('the main device\'s rules name the delay they apply', () => {
    const { horloge } = veille(false);
    const motifs: string[] = [];
    const v = new VeilleInactivite(horloge, reglesVerrou(600_000), (m) => motifs.push(m));
    v.demarrer();
    horloge.avancer(600_000);
    expect(motifs).toEqual(["Verrouillage automatique après 10 minutes d'inactivité."]);
  });
});
