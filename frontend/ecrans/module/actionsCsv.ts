// The two CSV tools of the module screen, with their messages: export of the listed records
// through the file saver, and reading a chosen file into new records' values.

import { sauverFichier } from '../../hote/fichiers';
import { texteVersBase64 } from '../../hote/base64';
import type { DefinitionModule, Fiche } from '../../modules/types';
import { MESSAGE_CSV_ILLISIBLE, TYPE_MIME_CSV, decoderUtf8, ecrireCsv, lireCsv, nomFichierCsv, type LectureCsv } from '../../documents/csv';

/** Saves the listed records as a CSV file (not opened afterwards) and says how it went. */
export async function exporterCsv(module: DefinitionModule, visibles: readonly Fiche[]): Promise<string | null> {
  if (visibles.length === 0) return null;
  const texte = ecrireCsv(module, visibles);
  const r = await sauverFichier(nomFichierCsv(module.id), TYPE_MIME_CSV, texteVersBase64(texte), false);
  return r.ok ? `${visibles.length} ligne(s) CSV exportée(s). ${r.message}` : r.message;
}

/** The rows of a chosen file, or the French message telling why it cannot be imported. */
export async function lireFichierCsv(module: DefinitionModule, fichier: Blob): Promise<LectureCsv> {
  try {
    return lireCsv(module, decoderUtf8(await fichier.arrayBuffer()));
  } catch {
    return { ok: false, message: MESSAGE_CSV_ILLISIBLE };
  }
}

export function messageImport(n: number): string {
  return `${n} ligne(s) importée(s) depuis le fichier CSV.`;
}
