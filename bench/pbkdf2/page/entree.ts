// Browser side: one 600 000-iteration derivation with each primitive, in turns, several rounds;
// the medians and their ratios to Web Crypto are left on `window` for the driver.
import { deriverEmpreinte, fournisseurNoble, fournisseurSecours, fournisseurWebCrypto, ITERATIONS_PBKDF2, type FournisseurCrypto } from '../../../frontend/securite/credentials';

import { publierResultats, type Mesure } from '../../commun/resultats-page';

const TOURS = 5;
const sel = '00112233445566778899aabbccddeeff';
const mediane = (t: number[]) => [...t].sort((a, b) => a - b)[Math.floor(t.length / 2)];

async function mesurer(): Promise<Mesure[]> {
  // Each fallback with the goal of its ratio to Web Crypto, when it has one: a team phone's first
  // access derives four hashes with the fallback.
  const fournisseurs: Array<[string, FournisseurCrypto, string?]> = [
    ['Web Crypto', fournisseurWebCrypto(crypto.subtle)],
    ['repli des pages sans Web Crypto', fournisseurSecours, '<= 3'],
    ['@noble/hashes (repli précédent)', fournisseurNoble],
  ];
  const temps = fournisseurs.map(() => [] as number[]);
  const sorties = new Set<string>();
  // Turns, so that a busy machine weighs on every primitive alike.
  for (let t = 0; t < TOURS; t++) {
    for (const [i, [, f]] of fournisseurs.entries()) {
      const debut = performance.now();
      sorties.add(await deriverEmpreinte('012345', sel, ITERATIONS_PBKDF2, f));
      temps[i].push(performance.now() - debut);
    }
  }
  if (sorties.size !== 1) throw new Error('Les primitives diffèrent');
  const base = mediane(temps[0]);
  return fournisseurs.flatMap(([nom, , objectif], i) => [
    { nom: `PBKDF2 600 000 itérations, ${nom} (médiane de ${TOURS})`, valeur: Math.round(mediane(temps[i])), unite: 'ms' },
    ...(i === 0 ? [] : [{ nom: `rapport ${nom} / Web Crypto`, valeur: Number((mediane(temps[i]) / base).toFixed(2)), unite: '×', objectif }]),
  ]);
}

publierResultats(mesurer());
