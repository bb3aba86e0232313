// Browser side: the journal's chain check over 100 000 entries, hashed by each maintained SHA-256
// at hand, in turns, several rounds; medians left on `window` for the driver. Both hashers run the
// same loop (digest of the entry's fields, compared with its stored digest and with the next
// entry's link), so the figures differ by the hasher only; the check the application runs (the
// WebAssembly hasher loaded, digests compared as words) is measured beside them.
import { sha256 } from '@noble/hashes/sha2.js';
import { createSHA256 } from 'hash-wasm';
import { construireEntree, texteEmpreinte, VerificationDesordre, type EntreeJournal } from '../../../frontend/securite/journalChaine';
import { chargerSha256Journal } from '../../../frontend/securite/journalSha256';
import { publierResultats, type Mesure } from '../../commun/resultats-page';

const ENTREES = 100_000;
const TOURS = 3;
const OBJECTIF = '<= 3000';
const mediane = (t: number[]) => [...t].sort((a, b) => a - b)[Math.floor(t.length / 2)];

const HEX = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, '0'));
const enHex = (octets: Uint8Array): string => {
  let s = '';
  for (let i = 0; i < octets.length; i++) s += HEX[octets[i]];
  return s;
};

/** A journal as the application writes it: the details of a save, about 180 bytes hashed each. */
function journal(): EntreeJournal[] {
  const entrees: EntreeJournal[] = [];
  let precedente: EntreeJournal | undefined;
  for (let i = 0; i < ENTREES; i++) {
    precedente = construireEntree(precedente, {
      id: crypto.randomUUID(),
      horodatage: new Date(Date.UTC(2026, 0, 1) + i * 1000).toISOString(),
      utilisateur: 'proprietaire',
      action: 'MODIFICATION',
      cible: `prestations_mariages/${crypto.randomUUID()}`,
      details: `Fiche PRE-2026-${String(i).padStart(5, '0')} modifiée : reste à payer 150 000 FCFA`,
    });
    entrees.push(precedente);
  }
  return entrees;
}

/** The chain check in chain order with the given hasher: true when every digest and link holds. */
function verifier(entrees: readonly EntreeJournal[], hacher: (texte: string) => Uint8Array): boolean {
  let attendu = '0'.repeat(64);
  for (const e of entrees) {
    if (e.hash_precedent !== attendu) return false;
    const h = enHex(hacher(texteEmpreinte(e)));
    if (h !== e.hash_courant) return false;
    attendu = h;
  }
  return true;
}

async function mesurer(): Promise<Mesure[]> {
  const entrees = journal();
  const encodeur = new TextEncoder();
  const wasm = await createSHA256();
  await chargerSha256Journal();
  const hacheurs: Array<[string, () => boolean]> = [
    ['la vérification de l’application', () => {
      const v = new VerificationDesordre(entrees.length);
      v.ajouter(entrees);
      return v.conclure(entrees.length).intact;
    }],
    ['@noble/hashes sha256', () => verifier(entrees, (t) => sha256(encodeur.encode(t)))],
    ['hash-wasm sha256', () => verifier(entrees, (t) => {
      wasm.init();
      wasm.update(t);
      return wasm.digest('binary');
    })],
  ];
  const temps = hacheurs.map(() => [] as number[]);
  // Turns, so that a busy machine weighs on every hasher alike.
  for (let t = 0; t < TOURS; t++) {
    for (const [i, [nom, verifierAvec]] of hacheurs.entries()) {
      const debut = performance.now();
      if (!verifierAvec()) throw new Error(`${nom} : chaîne refusée`);
      temps[i].push(performance.now() - debut);
    }
  }
  return hacheurs.map(([nom], i) => ({
    nom: `vérification de ${ENTREES} entrées, ${nom} (médiane de ${TOURS})`,
    valeur: Math.round(mediane(temps[i])),
    unite: 'ms',
    objectif: OBJECTIF,
  }));
}

publierResultats(mesurer());
