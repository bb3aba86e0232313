// Synchronisation packages against the record store: export, import and the settling of a
// conflict. The rules themselves live in `paquets.ts`; these functions only read and write.

import { sauverFichier, texteVersBase64, type ResultatSauvegarde } from '../hote';
import { estTableModule, MODULES } from '../modules/registre';
import type { Fiche } from '../modules/types';
import { dansTransaction } from '../stockage/base';
import { enveloppeRecue } from '../stockage/enveloppe';
import { listerFiches, verifierTableModule } from '../stockage/fiches';
import { noterFormationDans } from '../stockage/formation';
import { TABLE_JOURNAL, TABLE_META } from '../stockage/schema';
import { signalerEcriture } from '../stockage/suiviEcritures';
import { ajouterJournal } from '../stockage/journal';
import { listerFichesParTranches } from '../stockage/lectureParTranches';
import { lireListeTombstones } from '../stockage/tombstones';
import { appliquerTombstones, lireTombstones } from '../stockage/tombstonesBase';
import {
  AVERTISSEMENT_PAQUET, MESSAGE_PAQUET_INVALIDE, PaquetRefuse, TAILLE_MAX_PAQUET, TYPE_MIME_PAQUET, aBouge, comparerPaquet,
  construirePaquet, ficheResolue, lirePaquet, messageApercuImport, messageConflitARevoir, messageExport, messageImport,
  messageResolution, nomFichierPaquet, serialiserPaquet, versionComparee, type ConflitPaquet, type PaquetLu,
} from './paquets';
import { nouvelUuid } from '../commun/uuid';

export interface ResultatPaquet {
  ok: boolean;
  message: string;
}

export type Sauveur = (nom: string, mime: string, base64: string, ouvrirApres: boolean) => Promise<ResultatSauvegarde>;

/** Lets the page paint and answer between the long steps of a package's work. */
const cederLaMain = (): Promise<void> => new Promise((ok) => setTimeout(ok, 0));

/**
 * Base64 of the UTF-8 text. In a page the browser encodes it off the main thread (a data URL of
 * a blob): encoding megabytes by hand holds the page for most of a second.
 */
function texteEnBase64(texte: string): Promise<string> {
  if (typeof FileReader === 'undefined' || typeof Blob === 'undefined') return Promise.resolve(texteVersBase64(texte));
  return new Promise((ok, ko) => {
    const lecteur = new FileReader();
    lecteur.onload = () => {
      const url = String(lecteur.result);
      ok(url.slice(url.indexOf(',') + 1));
    };
    lecteur.onerror = () => ko(lecteur.error ?? new Error('Encodage impossible.'));
    lecteur.readAsDataURL(new Blob([texte], { type: TYPE_MIME_PAQUET }));
  });
}

/** Builds this device's package and saves it without opening it. */
export async function exporterPaquetSync(
  appareil: string,
  sauver: Sauveur = sauverFichier,
  instant: Date = new Date(),
): Promise<ResultatPaquet & { texte?: string }> {
  try {
    const parTable: Record<string, Fiche[]> = {};
    for (const m of MODULES) {
      parTable[m.table] = await listerFichesParTranches(m.table);
      await cederLaMain();
    }
    const tombstones = await lireTombstones();
    const texte = serialiserPaquet(construirePaquet(parTable, tombstones, appareil, instant));
    await cederLaMain();
    const base64 = await texteEnBase64(texte);
    const r = await sauver(nomFichierPaquet(instant), TYPE_MIME_PAQUET, base64, false);
    return r.ok ? { ok: true, message: messageExport(tombstones.length, r.message), texte } : { ok: false, message: r.message };
  } catch (err) {
    return { ok: false, message: err instanceof Error ? err.message : String(err) };
  }
}

/** Records per write: a few hundred keep each task of the page short. */
const TRANCHE_ECRITURE = 400;

/**
 * Writes received records as they are, slice by slice, each with its "CREATION" or
 * "MODIFICATION" entry in the same transaction. Each record is checked again against the stored
 * one inside the transaction: one saved or pulled meanwhile at the same or a higher version is
 * left alone, so a version never goes down.
 */
async function ecrireRecues(table: string, fiches: readonly Fiche[], utilisateur: string): Promise<{ ajoutees: number; remplacees: number }> {
  let ajoutees = 0;
  let remplacees = 0;
  for (let i = 0; i < fiches.length; i += TRANCHE_ECRITURE) {
    const tranche = fiches.slice(i, i + TRANCHE_ECRITURE).map(enveloppeRecue);
    const r = await dansTransaction([table, TABLE_JOURNAL, TABLE_META], async (tx) => {
      const store = tx.objectStore(table);
      // All requests are queued at once: waiting for each in turn costs a round trip per record.
      const stockees = (await Promise.all(tranche.map((f) => store.get(f.id)))) as Array<Fiche | undefined>;
      const ecrites: Array<{ fiche: Fiche; nouvelle: boolean }> = [];
      tranche.forEach((f, k) => {
        const s = stockees[k];
        if (!s || versionComparee(f) > versionComparee(s)) ecrites.push({ fiche: f, nouvelle: !s });
      });
      await Promise.all(ecrites.map((e) => store.put(e.fiche)));
      await signalerEcriture(tx, table, ecrites.map((e) => e.fiche));
      await noterFormationDans(tx, table, ecrites.filter((e) => e.fiche.est_formation === true).map((e) => e.fiche.id));
      for (const e of ecrites) {
        await ajouterJournal(utilisateur, e.nouvelle ? 'CREATION' : 'MODIFICATION', `${table}:${e.fiche.id}`, `version=${versionComparee(e.fiche)}`, tx);
      }
      return { a: ecrites.filter((e) => e.nouvelle).length, r: ecrites.filter((e) => !e.nouvelle).length };
    });
    ajoutees += r.a;
    remplacees += r.r;
    await cederLaMain();
  }
  return { ajoutees, remplacees };
}

export interface ResultatImport extends ResultatPaquet {
  conflits: ConflitPaquet[];
}

/** A read package and what it would do here now, shown to the user before anything is written. */
export interface PlanImport {
  paquet: PaquetLu;
  ajouts: number;
  remplacements: number;
  suppressions: number;
  conflits: number;
  /** The question to ask: the counts, then the warning that a package is neither encrypted nor signed. */
  message: string;
}

/** Per module table, the ids a package's tombstones name. */
function idsSupprimes(paquet: PaquetLu): Map<string, Set<string>> {
  const parTable = new Map<string, Set<string>>();
  for (const t of lireListeTombstones(paquet.tombstones)) {
    if (typeof t.table !== 'string' || !estTableModule(t.table) || typeof t.id !== 'string' || t.id === '') continue;
    if (!parTable.has(t.table)) parTable.set(t.table, new Set());
    parTable.get(t.table)!.add(t.id);
  }
  return parTable;
}

/**
 * Reads a package and counts what importing it would do now (deletions first, as the import
 * runs them), writing nothing. Rejects with the invalid-file message (and its reason) when the
 * package cannot be taken.
 */
export async function preparerImportPaquet(texte: string): Promise<PlanImport> {
  const paquet = lirePaquet(texte);
  const supprimes = idsSupprimes(paquet);
  let ajouts = 0, remplacements = 0, suppressions = 0, conflits = 0;
  for (const m of MODULES) {
    const recues = paquet.tables[m.table];
    const ids = supprimes.get(m.table);
    if (!recues && !ids) continue;
    const locales = await listerFiches(m.table);
    const restantes = ids ? locales.filter((f) => !ids.has(f.id)) : locales;
    suppressions += locales.length - restantes.length;
    if (recues) {
      const c = comparerPaquet(restantes, recues, m.table);
      ajouts += c.aAjouter.length;
      remplacements += c.aRemplacer.length;
      conflits += c.conflits.length;
    }
    await cederLaMain();
  }
  return {
    paquet, ajouts, remplacements, suppressions, conflits,
    message: `${messageApercuImport(ajouts, remplacements, suppressions, conflits)} ${AVERTISSEMENT_PAQUET}`,
  };
}

/**
 * Applies a package the user agreed to: its tombstones first (they win over any version, one
 * "SYNC_TOMBSTONES" entry), then per table, compared again with what is stored now, the
 * additions and replacements written as received, each journalled. Conflicts are returned for
 * the dialog. A failure stops there; what was already written stays.
 */
export async function appliquerImportPaquet(plan: Pick<PlanImport, 'paquet'>, utilisateur: string): Promise<ResultatImport> {
  try {
    const { paquet } = plan;
    const supprimees = paquet.tombstones?.length ? await appliquerTombstones(paquet.tombstones, utilisateur) : 0;
    let ajoutees = 0;
    let remplacees = 0;
    const conflits: ConflitPaquet[] = [];
    for (const m of MODULES) {
      const recues = paquet.tables[m.table];
      if (!recues) continue;
      const c = comparerPaquet(await listerFiches(m.table), recues, m.table);
      const r = await ecrireRecues(m.table, [...c.aAjouter, ...c.aRemplacer], utilisateur);
      ajoutees += r.ajoutees;
      remplacees += r.remplacees;
      conflits.push(...c.conflits);
      await cederLaMain();
    }
    return { ok: true, message: messageImport(ajoutees, remplacees, supprimees, conflits.length), conflits };
  } catch {
    return { ok: false, message: MESSAGE_PAQUET_INVALIDE, conflits: [] };
  }
}

/** Reads and applies a package at once (no question asked): for callers that asked already, and for tests. */
export async function importerPaquetSync(texte: string, utilisateur: string): Promise<ResultatImport> {
  let plan: PlanImport;
  try {
    plan = await preparerImportPaquet(texte);
  } catch (err) {
    return { ok: false, message: err instanceof PaquetRefuse ? err.message : MESSAGE_PAQUET_INVALIDE, conflits: [] };
  }
  await cederLaMain();
  return appliquerImportPaquet(plan, utilisateur);
}

/** The text of a chosen package file; a file too big to be a package is refused before it is read. */
export async function lireFichierPaquet(fichier: Blob): Promise<string> {
  if (fichier.size > TAILLE_MAX_PAQUET) throw new Error(MESSAGE_PAQUET_INVALIDE);
  return fichier.text();
}

/** What settling a conflict did: the record written, or the conflict to show again. */
export interface ResultatResolution {
  message: string;
  fiche?: Fiche;
  /** The stored record moved since the conflict was shown: the same conflict over it, to settle again. */
  aRevoir?: ConflitPaquet;
}

/**
 * Settles a conflict: the chosen side goes one version above both sides and the stored record,
 * with a new operation id, written over the stored record together with its journal entry. The
 * stored record is read again inside that transaction: when it is no longer the one the conflict
 * showed (saved, pulled or deleted meanwhile), nothing is written and the conflict comes back
 * over the record as it is now. Rejects when the write fails, so the conflict stays pending.
 */
export async function resoudreConflit(
  conflit: ConflitPaquet,
  choix: 'local' | 'distant',
  utilisateur: string,
): Promise<ResultatResolution> {
  const { table, id } = conflit;
  verifierTableModule(table);
  const opUuid = nouvelUuid();
  const maintenant = new Date().toISOString();
  return dansTransaction([table, TABLE_JOURNAL, TABLE_META], async (tx): Promise<ResultatResolution> => {
    const store = tx.objectStore(table);
    const stockee = (await store.get(id)) as Fiche | undefined;
    if (aBouge(stockee, conflit.local)) {
      await signalerEcriture(tx, table);
      return { message: messageConflitARevoir(id), aRevoir: { ...conflit, local: stockee ?? ({ id } as Fiche) } };
    }
    const fiche = enveloppeRecue(ficheResolue(conflit, choix, opUuid, maintenant, stockee));
    await store.put(fiche);
    await signalerEcriture(tx, table, [fiche]);
    if (fiche.est_formation === true) await noterFormationDans(tx, table, [id]);
    await ajouterJournal(
      utilisateur, choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT', `${table}:${id}`,
      `version=${fiche.version_enregistrement}`, tx,
    );
    return { fiche, message: messageResolution(id, choix) };
  });
}
