// Export and restore of an encrypted backup over the record store and the file saving: what the
// backup dialog runs. Messages come back as French text; nothing here touches the DOM.

import { sauverFichierOctets } from '../hote';
import { MODULES } from '../modules/registre';
import { listerFiches } from '../stockage/fiches';
import { restaurerTables, type ResultatRestauration } from './restauration';
import {
  chiffrerEnOctets,
  construireContenu,
  dechiffrerSauvegarde,
  ErreurSauvegarde,
  lireEnveloppe,
  lireEnveloppeOctets,
  MESSAGE_RESTAURATION_INVALIDE,
  nomFichierSauvegarde,
  octetsEnveloppe,
  TYPE_MIME_SAUVEGARDE,
  verifierContenu,
  type OptionsChiffrement,
  type SuiviEtape,
} from './sauvegarde';

export interface ResultatExport {
  ok: boolean;
  message: string;
}

/**
 * Builds the content from the stored records, encrypts it and saves the file without opening it.
 * The save's own outcome is the result; a failure before the save rejects.
 */
export async function exporterSauvegarde(
  structure: unknown,
  phrase: string,
  options: OptionsChiffrement & { maintenant?: Date } = {},
): Promise<ResultatExport> {
  const maintenant = options.maintenant ?? new Date();
  await options.suivre?.('lecture');
  const tables: Record<string, unknown[]> = {};
  const listes = await Promise.all(MODULES.map((m) => listerFiches(m.table)));
  MODULES.forEach((m, i) => (tables[m.table] = listes[i]));
  const enveloppe = await chiffrerEnOctets(construireContenu(structure, tables, maintenant), phrase, options);
  await options.suivre?.('fichier');
  const fichier = octetsEnveloppe(enveloppe);
  await options.suivre?.('ecriture');
  const r = await sauverFichierOctets(nomFichierSauvegarde(maintenant.getTime()), TYPE_MIME_SAUVEGARDE, fichier, false);
  return r.ok ? { ok: true, message: `Sauvegarde chiffrée AES-256-GCM créée. ${r.message}` } : { ok: false, message: r.message };
}

export function messageRestauration(r: ResultatRestauration): string {
  return `Sauvegarde restaurée : ${r.tables} module(s), ${r.lignes} fiche(s).`;
}

/**
 * Decrypts the file (its bytes, or its text) and restores its tables through the store. Any failure, whatever its
 * cause, rejects with the one restore message; a file refused before the store is reached has
 * written nothing.
 */
export async function restaurerSauvegarde(
  fichier: string | Uint8Array,
  phrase: string,
  utilisateur: string,
  options: { suivre?: SuiviEtape } & Omit<OptionsChiffrement, 'aleatoire'> = {},
): Promise<ResultatRestauration> {
  try {
    await options.suivre?.('lecture');
    const contenu = verifierContenu(
      await dechiffrerSauvegarde(typeof fichier === 'string' ? lireEnveloppe(fichier) : lireEnveloppeOctets(fichier), phrase, options),
    );
    await options.suivre?.('ecriture');
    return await restaurerTables(contenu, utilisateur);
  } catch {
    throw new ErreurSauvegarde(MESSAGE_RESTAURATION_INVALIDE);
  }
}
