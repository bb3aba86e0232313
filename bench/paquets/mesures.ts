// Synchronisation package benchmark: one device exports 10 000 records of one module table; a
// second device, holding half of them (100 changed at the same version, the rest older), imports
// the package. Times the export, the import and its comparison, and reports the file size.

import { base64VersOctets } from '../../frontend/hote/base64';
import { MODULES } from '../../frontend/modules/registre';
import type { Fiche } from '../../frontend/modules/types';
import { comparerPaquet } from '../../frontend/equipe/paquets';
import { exporterPaquetSync, importerPaquetSync } from '../../frontend/equipe/paquetsSync';
import { ecrireFichesTellesQuelles, listerFiches } from '../../frontend/stockage/fiches';

import type { Mesure } from '../commun/resultats-page';

/** Export and import each within 3 s on the studio's machine. */
const OBJECTIF_MS = '<= 3000';

const NB_FICHES = 10_000;
const NB_CONFLITS = 100;
const TABLE = MODULES[0].table;

function fiche(i: number, version: number, cote: string): Fiche {
  return {
    id: `banc-${String(i).padStart(5, '0')}`,
    op_uuid: `${cote}-${i}-${version}`,
    version_enregistrement: version,
    cree_le: '2026-10-01T09:00:00.000Z',
    modifie_le: '2026-11-01T09:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    nom_client: `Famille ${i}`,
    lieu_ceremonie: `Salle ${i % 37}`,
    montant_total: 250_000 + i,
    remarque: cote === 'B' && i < NB_CONFLITS ? 'changé ici' : 'note commune',
  } as Fiche;
}

const chrono = () => {
  const debut = performance.now();
  return () => performance.now() - debut;
};

/**
 * `nouvelleBase` empties the database between the two devices. Records are put in place with
 * the store's as-received writer, so only the package work is timed.
 */
export async function mesurerPaquets(
  nouvelleBase: () => Promise<void>,
  /** The longest task since the last call, where the runtime reports tasks (a browser). */
  tacheMax?: () => Promise<number>,
): Promise<Mesure[]> {
  const mesures: Mesure[] = [];
  const noter = (nom: string, valeur: number, unite: string, objectif?: string) =>
    mesures.push({ nom, valeur: Math.round(valeur * 100) / 100, unite, objectif });

  await nouvelleBase();
  await ecrireFichesTellesQuelles(TABLE, Array.from({ length: NB_FICHES }, (_, i) => fiche(i, 3, 'A')));
  let enBase64 = '';
  if (tacheMax) await tacheMax();
  let fin = chrono();
  const r = await exporterPaquetSync('BANC', async (nom, _mime, base64) => {
    enBase64 = base64;
    return { ok: true, chemin: nom, message: 'ok' };
  });
  noter(`export de ${NB_FICHES} fiches (lecture, JSON, Base64)`, fin(), 'ms', OBJECTIF_MS);
  const texte = new TextDecoder().decode(base64VersOctets(enBase64));
  if (tacheMax) noter("tâche la plus longue pendant l'export", await tacheMax(), 'ms');
  if (!r.ok) throw new Error(r.message);
  noter('taille du paquet', texte.length / 1024, 'Kio');

  // The other device: the first half of the ids, 100 of them changed at the same version, the rest older.
  await nouvelleBase();
  await ecrireFichesTellesQuelles(TABLE, Array.from({ length: NB_FICHES / 2 }, (_, i) => fiche(i, i < NB_CONFLITS ? 3 : 2, 'B')));
  if (tacheMax) await tacheMax();
  fin = chrono();
  const comparaison = comparerPaquet(await listerFiches(TABLE), JSON.parse(texte).tables[TABLE], TABLE);
  noter('lecture + comparaison seules', fin(), 'ms');
  fin = chrono();
  const imp = await importerPaquetSync(texte, 'banc');
  noter(`import (${comparaison.aAjouter.length} ajouts, ${comparaison.aRemplacer.length} remplacements, ${imp.conflits.length} conflits)`, fin(), 'ms', OBJECTIF_MS);
  if (tacheMax) noter("tâche la plus longue pendant la comparaison et l'import", await tacheMax(), 'ms');
  if (imp.conflits.length !== NB_CONFLITS) throw new Error(`conflits attendus : ${NB_CONFLITS}, obtenus : ${imp.conflits.length}`);
  return mesures;
}
