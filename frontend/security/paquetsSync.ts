// Synchronisation packages against the record store: export, import and the settling of a
// conflict. The rules themselves live in `paquets.ts`; these functions only read and write.

import { sauverFichier, texteVersBase64, type ResultatSauvegarde } from '../host';
import { MODULES } from '../modules/registre';
import type { Fiche } from '../modules/types';
import { ecrireFichesTellesQuelles, listerFiches } from '../store/fiches';
import { appliquerTombstones, lireTombstones } from '../store/tombstonesBase';
import {
  MESSAGE_PAQUET_INVALIDE, TAILLE_MAX_PAQUET, TYPE_MIME_PAQUET, comparerPaquet, construirePaquet, ficheResolue,
  lirePaquet, messageExport, messageImport, messageResolution, nomFichierPaquet, serialiserPaquet, type ConflitPaquet,
} from './paquets';
import { nouvelUuid } from './uuid';

export interface ResultatPaquet {
  ok: boolean;
  message: string;
}

export type Sauveur = (nom: string, mime: string, base64: string, ouvrirApres: boolean) => Promise<ResultatSauvegarde>;

/** Builds this device's package and saves it without opening it. */
export async function exporterPaquetSync(
  appareil: string,
  sauver: Sauveur = sauverFichier,
  instant: Date = new Date(),
): Promise<ResultatPaquet & { texte?: string }> {
  try {
    const parTable: Record<string, Fiche[]> = {};
    for (const m of MODULES) parTable[m.table] = await listerFiches(m.table);
    const tombstones = await lireTombstones();
    const texte = serialiserPaquet(construirePaquet(parTable, tombstones, appareil, instant));
    const r = await sauver(nomFichierPaquet(instant), TYPE_MIME_PAQUET, texteVersBase64(texte), false);
    return r.ok ? { ok: true, message: messageExport(tombstones.length, r.message), texte } : { ok: false, message: r.message };
  } catch (err) {
    return { ok: false, message: err instanceof Error ? err.message : String(err) };
  }
}

export interface ResultatImport extends ResultatPaquet {
  conflits: ConflitPaquet[];
}

/**
 * Merges a package's text: its tombstones first (they win over any version), then per table the
 * additions and replacements written exactly as received, with no journal entry. Conflicts are
 * returned for the dialog. A failure stops there; what was already written stays.
 */
export async function importerPaquetSync(texte: string, utilisateur: string): Promise<ResultatImport> {
  try {
    const paquet = lirePaquet(texte);
    const supprimees = paquet.tombstones?.length ? await appliquerTombstones(paquet.tombstones, utilisateur) : 0;
    let ajoutees = 0;
    let remplacees = 0;
    const conflits: ConflitPaquet[] = [];
    for (const m of MODULES) {
      const recues = paquet.tables[m.table];
      if (!recues) continue;
      const c = comparerPaquet(await listerFiches(m.table), recues, m.table);
      if (c.aAjouter.length) ajoutees += await ecrireFichesTellesQuelles(m.table, c.aAjouter);
      if (c.aRemplacer.length) remplacees += await ecrireFichesTellesQuelles(m.table, c.aRemplacer);
      conflits.push(...c.conflits);
    }
    return { ok: true, message: messageImport(ajoutees, remplacees, supprimees, conflits.length), conflits };
  } catch {
    return { ok: false, message: MESSAGE_PAQUET_INVALIDE, conflits: [] };
  }
}

/** The text of a chosen package file; a file too big to be a package is refused before it is read. */
export async function lireFichierPaquet(fichier: Blob): Promise<string> {
  if (fichier.size > TAILLE_MAX_PAQUET) throw new Error(MESSAGE_PAQUET_INVALIDE);
  return fichier.text();
}

/**
 * Settles a conflict: the chosen side goes one version above both with a new operation id,
 * written over the stored record together with its journal entry. Rejects when the write fails,
 * so the conflict stays pending.
 */
export async function resoudreConflit(
  conflit: ConflitPaquet,
  choix: 'local' | 'distant',
  utilisateur: string,
): Promise<{ fiche: Fiche; message: string }> {
  const fiche = ficheResolue(conflit, choix, nouvelUuid(), new Date().toISOString());
  await ecrireFichesTellesQuelles(conflit.table, [fiche], {
    utilisateur,
    action: choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT',
    cible: `${conflit.table}:${conflit.id}`,
    details: `version=${fiche.version_enregistrement}`,
  });
  return { fiche, message: messageResolution(conflit.id, choix) };
}
