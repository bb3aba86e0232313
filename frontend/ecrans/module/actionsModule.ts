// What the module screen's buttons do, apart from drawing: save the form, delete, import and
// export CSV, share on WhatsApp. Each action answers an outcome `{ ok, message, conflit }` that
// the screen shows; none of them touches the screen's state or throws.

import { partagerFicheWhatsApp } from '../../documents/whatsapp';
import { appliquerCalculs } from '../../modules/registre';
import type { DefinitionModule, Fiche, ValeursFiche } from '../../modules/types';
import { exporterCsv, lireFichierCsv, messageImport } from './actionsCsv';
import type { AccesFiches, ConflitEcriture } from './ecriture';
import type { EtatFormulaire } from './etatEcran';
import { validerValeurs } from './formulaire';

export const REFUS_CREATION = "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.";
export const REFUS_MODIFICATION = "Rôle Lecteur : la modification n'est pas autorisée.";
export const REFUS_ENREGISTREMENT = 'Rôle Lecteur : enregistrement refusé (lecture seule).';
export const REFUS_IMPORT = 'Rôle Lecteur : import CSV refusé.';
export const REFUS_SUPPRESSION = "Votre rôle ne permet pas la suppression d'enregistrements.";
export const ENREGISTREMENT_NON_APPLIQUE = 'Enregistrement non appliqué.';

export interface ResultatAction {
  ok: boolean;
  /** The French text the screen shows; empty when there is nothing to say. */
  message: string;
  /** A version refused by the main device: the record sent and the main device's current one. */
  conflit?: ConflitEcriture;
}

/** A save: its outcome, or the field errors that stopped it before anything was written. */
export type ResultatEnregistrement = ResultatAction & { erreurs?: Record<string, string>; valeurs?: ValeursFiche };

const texteErreur = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * Checks the form and writes it: computed fields applied, each field checked in form order;
 * with errors nothing is written. A new record gets a fresh id; every save writes
 * `est_exemple` false, so an edited example becomes an ordinary record.
 */
export async function enregistrerFormulaire(
  module: DefinitionModule,
  acces: AccesFiches,
  form: EtatFormulaire,
  peutEcrire: boolean,
): Promise<ResultatEnregistrement> {
  if (!peutEcrire) return { ok: false, message: REFUS_ENREGISTREMENT };
  const valeurs = appliquerCalculs(module, form.valeurs);
  const erreurs = validerValeurs(module, valeurs);
  if (Object.keys(erreurs).length > 0) return { ok: false, message: '', erreurs, valeurs };
  const aEcrire: ValeursFiche = { ...valeurs, est_exemple: false };
  if (form.base) aEcrire.id = form.base.id;
  else delete aEcrire.id;
  try {
    const r = await acces.enregistrer(aEcrire, form.base ?? undefined);
    if (!r.ok) return { ok: false, message: r.message || ENREGISTREMENT_NON_APPLIQUE, conflit: r.conflit };
    return { ok: true, message: r.message || (form.base ? 'Modifications enregistrées.' : 'Enregistrement créé avec succès.') };
  } catch {
    return { ok: false, message: ENREGISTREMENT_NON_APPLIQUE };
  }
}

/** Deletes the ids (after confirmation) and says how many went. */
export async function supprimerSelection(acces: AccesFiches, ids: readonly string[]): Promise<ResultatAction> {
  try {
    const r = await acces.supprimer(ids);
    if (!r.ok) return { ok: false, message: r.message || 'Suppression non appliquée.' };
    return { ok: true, message: `${ids.length} élément(s) supprimé(s) définitivement.` };
  } catch (e) {
    return { ok: false, message: `Suppression non appliquée : ${texteErreur(e)}` };
  }
}

/** Writes every row of a chosen CSV file as a new record; a refused row is skipped. */
export async function importerCsv(
  module: DefinitionModule,
  acces: AccesFiches,
  fichier: Blob,
  peutEcrire: boolean,
): Promise<ResultatAction & { ecrites: number }> {
  if (!peutEcrire) return { ok: false, message: REFUS_IMPORT, ecrites: 0 };
  const lecture = await lireFichierCsv(module, fichier);
  if (!lecture.ok) return { ok: false, message: lecture.message, ecrites: 0 };
  let n = 0;
  for (const valeurs of lecture.lignes) {
    try {
      if ((await acces.enregistrer(valeurs)).ok) n++;
    } catch {
      // A refused row is skipped; the count tells how many were written.
    }
  }
  return { ok: true, message: messageImport(n), ecrites: n };
}

/** Saves the listed records as a CSV file; nothing to say for an empty list. */
export async function exporterListeCsv(module: DefinitionModule, visibles: readonly Fiche[]): Promise<ResultatAction> {
  try {
    const texte = await exporterCsv(module, visibles);
    if (!texte) return { ok: true, message: '' };
    return { ok: texte.includes('exportée'), message: texte };
  } catch (e) {
    return { ok: false, message: texteErreur(e) };
  }
}

/** Shares the record's summary on WhatsApp, with its own number when it has one. */
export async function partagerFiche(
  module: DefinitionModule,
  fiche: Fiche,
  nomOrganisme: string,
  devise: string,
): Promise<ResultatAction> {
  return partagerFicheWhatsApp(module, fiche, nomOrganisme, devise);
}
