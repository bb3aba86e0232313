// Data core benchmark: the same measures in Node (fake-indexeddb) and in a real browser.
// Fills one module table with 10 000 records through the store's save, then times the
// listing, a 2 000-tombstone merge, the journal check and PBKDF2 at 600 000 iterations.

import { MODULES } from '../../frontend/modules/registre';
import {
  deriverEmpreinte,
  fournisseurNoble,
  fournisseurSecours,
  fournisseurWebCrypto,
  ITERATIONS_PBKDF2,
} from '../../frontend/securite/credentials';
import { verifierJournal } from '../../frontend/stockage/journal';
import { enregistrerFiche, listerFiches } from '../../frontend/stockage/fiches';
import { fusionnerTombstones } from '../../frontend/stockage/tombstonesBase';
import { fusionnerListesTombstones, type Tombstone } from '../../frontend/stockage/tombstones';

import type { Mesure } from '../commun/resultats-page';

const NB_FICHES = 10_000;
const NB_TOMBSTONES = 2_000;

function chrono(): () => number {
  const debut = performance.now();
  return () => performance.now() - debut;
}

function tombstones(prefixe: string, n: number): Tombstone[] {
  return Array.from({ length: n }, (_, i) => ({
    table: 'prestations_mariages',
    id: `${prefixe}-${i}`,
    deleted_at: new Date(Date.UTC(2026, 11, 1, 0, 0, 0, i)).toISOString(),
    deleted_by: 'banc',
  }));
}

/** Runs every measure; `annoncer` receives each figure as soon as it is known. */
export async function mesurerCoeurDonnees(annoncer: (m: Mesure) => void = () => undefined): Promise<Mesure[]> {
  const mesures: Mesure[] = [];
  const noter = (nom: string, valeur: number, unite: string) => {
    const m = { nom, valeur: Math.round(valeur * 100) / 100, unite };
    mesures.push(m);
    annoncer(m);
  };
  const table = MODULES[0].table;

  let fin = chrono();
  for (let i = 0; i < NB_FICHES; i++) {
    await enregistrerFiche(
      table,
      {
        numero_contrat: `PRE-2026-${String(i).padStart(4, '0')}`,
        date_evenement: '05/12/2026',
        nom_client: `Client ${i}`,
        type_evenement: 'Mariage civil + religieux + soirée',
        quantite: 1,
        prix_unitaire: 350000,
        montant_total: 350000,
        montant_verse: 200000,
        reste_a_payer: 150000,
        statut: 'Réservé — Acompte reçu',
        observations: "Fiche de banc d'essai.",
        est_exemple: false,
      },
      'banc',
    );
  }
  const dureeSaves = fin();
  noter(`enregistrer ${NB_FICHES} fiches (une transaction + entrée de journal chacune)`, (NB_FICHES / dureeSaves) * 1000, 'fiches/s');

  const listes: number[] = [];
  for (let i = 0; i < 5; i++) {
    fin = chrono();
    const fiches = await listerFiches(table);
    listes.push(fin());
    if (fiches.length !== NB_FICHES) throw new Error(`attendu ${NB_FICHES} fiches, lu ${fiches.length}`);
  }
  noter(`lister ${NB_FICHES} fiches (médiane de 5)`, listes.sort((a, b) => a - b)[2], 'ms');

  const stockees = tombstones('ancienne', NB_TOMBSTONES);
  await fusionnerTombstones(stockees);
  const recues = [...tombstones('ancienne', NB_TOMBSTONES / 2), ...tombstones('nouvelle', NB_TOMBSTONES / 2)];
  fin = chrono();
  const fusion = await fusionnerTombstones(recues);
  noter(`fusion de ${NB_TOMBSTONES} tombstones reçues dans 2000 stockées (base)`, fin(), 'ms');
  if (fusion.length !== NB_TOMBSTONES) throw new Error('fusion : taille inattendue');
  fin = chrono();
  fusionnerListesTombstones(stockees, recues);
  noter(`fusion de ${NB_TOMBSTONES} tombstones (calcul seul)`, fin(), 'ms');

  fin = chrono();
  const verification = await verifierJournal();
  noter(`vérifier le journal (${verification.total} entrées)`, fin(), 'ms');
  if (!verification.intact) throw new Error('journal non intact');

  const sel = '00112233445566778899aabbccddeeff';
  const subtle = globalThis.crypto?.subtle;
  let dureeWeb = Number.NaN;
  if (subtle) {
    fin = chrono();
    const a = await deriverEmpreinte('012345', sel, ITERATIONS_PBKDF2, fournisseurWebCrypto(subtle));
    dureeWeb = fin();
    noter('PBKDF2 600 000 itérations, Web Crypto', dureeWeb, 'ms');
    fin = chrono();
    const b = await deriverEmpreinte('012345', sel, ITERATIONS_PBKDF2, fournisseurNoble);
    const dureeNoble = fin();
    noter('PBKDF2 600 000 itérations, repli @noble/hashes', dureeNoble, 'ms');
    noter('rapport @noble/hashes / Web Crypto', dureeNoble / dureeWeb, '×');
    fin = chrono();
    const c = await deriverEmpreinte('012345', sel, ITERATIONS_PBKDF2, fournisseurSecours);
    const dureeSecours = fin();
    noter('PBKDF2 600 000 itérations, repli des pages sans Web Crypto', dureeSecours, 'ms');
    noter('rapport repli / Web Crypto', dureeSecours / dureeWeb, '×');
    if (a !== b || a !== c) throw new Error('Web Crypto et les replis diffèrent');
  }
  return mesures;
}
