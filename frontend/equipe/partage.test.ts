import { afterEach, describe, expect, it } from 'vitest';
import { hoteReel } from '../hote';
import { desinstallerHote, installerHoteMemoire } from '../hote/hoteMemoire';
import { HorlogeControlee } from '../commun/horloge';
import { ServicePartage } from './partage';

afterEach(desinstallerHote);
const attendre = (): Promise<void> => new Promise((r) => setTimeout(r, 0));

describe('sharing service', () => {
  it('takes the host\'s status at start-up; no host or a failing one means sharing off', async () => {
    const horloge = new HorlogeControlee();
    const p = new ServicePartage({ hote: hoteReel, horloge });
    expect((await p.chargerEtat()).actif).toBe(false);

    const hote = installerHoteMemoire({
      etat_serveur_wifi: () => JSON.stringify({ actif: true, ip: '192.168.1.5', port: 47820, url_base: 'http://192.168.1.5:47820', sessions: [], revision: 3 }),
    });
    await p.chargerEtat();
    expect(p.get().serveur).toMatchObject({ actif: true, url_base: 'http://192.168.1.5:47820', revision: 3 });
    expect(hote.appelsDe('etat_serveur_wifi')).toEqual([{}]);

    hote.repondre('etat_serveur_wifi', () => { throw new Error('Commande inconnue'); });
    await p.chargerEtat();
    expect(p.get().serveur).toEqual({ actif: false, ip: '127.0.0.1', port: 47820, url_base: '', sessions: [], revision: 0 });
  });

  it('pulls every 2 seconds, never two cycles at once, survives a failing cycle, and stops', async () => {
    const horloge = new HorlogeControlee();
    const p = new ServicePartage({ hote: hoteReel, horloge });
    let lances = 0;
    let finir: () => void = () => undefined;
    p.demarrerTirage(() => {
      lances++;
      if (lances === 1) return new Promise<void>((r) => { finir = r; }); // a slow first cycle
      if (lances === 2) return Promise.reject(new Error('pull refusé'));
      return Promise.resolve();
    });
    expect(p.get().tirageActif).toBe(true);
    horloge.avancer(1999);
    expect(lances).toBe(0);
    horloge.avancer(1);
    horloge.avancer(4000); // two more ticks while the first cycle still runs
    expect(lances).toBe(1);
    finir();
    await attendre();
    horloge.avancer(2000);
    await attendre();
    horloge.avancer(2000);
    await attendre();
    expect(lances).toBe(3);
    p.arreterTirage();
    horloge.avancer(10_000);
    expect([lances, p.get().tirageActif, horloge.repetitions]).toEqual([3, false, 0]);
  });
});
