// Reading and writing a learner's training progress in the local database, and counting the
// training records of each module.

import { MODULES } from '../modules/registre';
import { fichesDuMode, listerFiches } from '../stockage/fiches';
import { TABLE_FORMATION } from '../stockage/schema';
import { ecrireEntree, lireEntree, lireTout } from '../stockage/tables';
import { idResultat, resultatApresEvaluation, type ResultatFormation } from './evaluation';

/** The learner's results by module id. */
export async function lireProgression(apprenant: string): Promise<Map<string, ResultatFormation>> {
  const tous = await lireTout<ResultatFormation>(TABLE_FORMATION);
  return new Map(tous.filter((r) => r.apprenant_id === apprenant).map((r) => [r.module_id, r]));
}

/** Stores a marked attempt over whatever is stored now, and answers the stored result. */
export async function enregistrerEvaluation(
  apprenant: string,
  moduleId: string,
  note: number,
  maintenant: Date = new Date(),
): Promise<ResultatFormation> {
  const precedent = await lireEntree<ResultatFormation>(TABLE_FORMATION, idResultat(apprenant, moduleId));
  const resultat = resultatApresEvaluation(precedent, apprenant, moduleId, note, maintenant);
  await ecrireEntree(TABLE_FORMATION, resultat);
  return resultat;
}

/** Number of training records per module id. */
export async function compterFichesFormation(): Promise<Record<string, number>> {
  const comptes: Record<string, number> = {};
  for (const m of MODULES) comptes[m.id] = fichesDuMode(await listerFiches(m.table), true).length;
  return comptes;
}
