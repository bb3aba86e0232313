// Where the module screen reads and writes its records. On the main device (and in training
// mode on any device) that is the local record store; on a team member's device outside
// training it is the last snapshot received and the change sender, whose replies become the
// same outcomes.

import type { DefinitionModule, Fiche, ValeursFiche } from '../../modules/types';
import { enNombre, enTexte } from '../../modules/valeurs';
import { nouvelUuid } from '../../commun/uuid';
import type { Changement, ReponseChangement } from '../../equipe/changement';
import { tamponnerEnveloppe } from '../../stockage/enveloppe';
import { enregistrerFiche, lireFiche, listerFiches, supprimerFiches } from '../../stockage/fiches';
import { accesTeteLocal, type SourceListe } from '../../liste';

/**
 * A version conflict: the record this device sent (`local`) and the main device's record as it
 * is now (`current`, when the reply carried it), the two versions the user chooses between.
 */
export interface ConflitEcriture {
  local: Fiche;
  current: Fiche | null;
}

export interface ResultatEcriture {
  ok: boolean;
  /** Set on a version conflict: the form closes and the shell's conflict dialog takes over. */
  conflit?: ConflitEcriture;
  message?: string;
  fiche?: Fiche;
}

export interface ResultatSuppression {
  ok: boolean;
  message?: string;
}

export type { Changement, ReponseChangement } from '../../equipe/changement';

export type EnvoyerChangement = (changement: Changement) => Promise<ReponseChangement>;

/** The module's records: read as a list (the list module's source), one by one, written. */
export interface AccesFiches extends SourceListe {
  /** The stored record with that id, as it is now. */
  lire(id: string): Promise<Fiche | undefined>;
  /** Writes the values; `base` is the stored record of an edit (version, creation date). */
  enregistrer(valeurs: ValeursFiche, base?: Fiche): Promise<ResultatEcriture>;
  supprimer(ids: readonly string[]): Promise<ResultatSuppression>;
}

export const MESSAGE_CONFLIT = 'Conflit détecté : choisissez la version dans la fenêtre de résolution.';
export const MESSAGE_HORS_LIGNE = 'Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation.';
export const MESSAGE_REFUS = "Enregistrement refusé par l'appareil maître.";
export const MESSAGE_REFUS_SUPPRESSION = "Suppression refusée par l'appareil maître.";

const texteErreur = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** The record store of this device: every save and deletion writes its journal entry with it. */
export function accesLocal(module: DefinitionModule, utilisateur: string, formation: boolean): AccesFiches {
  return {
    lister: () => listerFiches(module.table),
    tete: accesTeteLocal(module.table),
    lire: (id) => lireFiche(module.table, id),
    async enregistrer(valeurs) {
      const fiche = await enregistrerFiche(module.table, valeurs, utilisateur, formation);
      return { ok: true, fiche };
    },
    async supprimer(ids) {
      try {
        await supprimerFiches(module.table, ids, utilisateur);
        return { ok: true };
      } catch (e) {
        return { ok: false, message: `Suppression non appliquée : ${texteErreur(e)}` };
      }
    },
  };
}

/**
 * The full record a team member's device sends: the stored record it edits (if any), the new
 * values over it, a fresh operation id and the version the main device will store.
 */
export function construireFicheEnvoyee(valeurs: ValeursFiche, base: Fiche | undefined, maintenant: string): Fiche {
  return tamponnerEnveloppe(
    { ...(base ?? {}), ...valeurs },
    {
      id: enTexte(valeurs.id) || base?.id || nouvelUuid(),
      opUuid: nouvelUuid(),
      versionPrecedente: versionDeBaseEnvoyee(base),
      creeLe: base?.cree_le || enTexte(valeurs.cree_le),
      maintenant,
      estExemple: valeurs.est_exemple === true,
      formation: false,
    },
  );
}

/** The version an edit starts from on the main device (at least 1); 0 for a new record. */
export function versionDeBaseEnvoyee(base: Fiche | undefined): number {
  return base ? Math.max(1, enNombre(base.version_enregistrement)) : 0;
}

/** The outcome of a reply; the reply's own message wins over the standard one. */
export function resultatDeReponse(reponse: ReponseChangement, envoyee: Fiche): ResultatEcriture {
  switch (reponse.statut) {
    case 'conflit':
      return {
        ok: false,
        conflit: { local: envoyee, current: reponse.current ?? null },
        message: reponse.message || MESSAGE_CONFLIT,
      };
    case 'hors_ligne':
      return { ok: true, fiche: envoyee, message: reponse.message || MESSAGE_HORS_LIGNE };
    case 'accepte':
      return { ok: true, fiche: reponse.fiche ?? envoyee, message: reponse.message || undefined };
    default:
      return { ok: false, message: reponse.message || MESSAGE_REFUS };
  }
}

/** A team member's device outside training: the snapshot's table and the change sender. */
export function accesSecondaire(
  module: DefinitionModule,
  tablesExternes: Readonly<Record<string, readonly Fiche[]>>,
  envoyer: EnvoyerChangement,
): AccesFiches {
  return {
    lister: async () => [...(tablesExternes[module.table] ?? [])],
    lire: async (id) => (tablesExternes[module.table] ?? []).find((f) => f.id === id),
    async enregistrer(valeurs, base) {
      const fiche = construireFicheEnvoyee(valeurs, base, new Date().toISOString());
      const reponse = await envoyer({ type: 'upsert', table: module.table, fiche, base_version: versionDeBaseEnvoyee(base), ...(base ? { base } : {}) });
      return resultatDeReponse(reponse, fiche);
    },
    async supprimer(ids) {
      // One delete per id, in order; the first refusal stops the rest (those sent stay deleted).
      for (const id of ids) {
        const reponse = await envoyer({ type: 'delete', table: module.table, id });
        if (reponse.statut !== 'accepte' && reponse.statut !== 'hors_ligne')
          return { ok: false, message: reponse.message || MESSAGE_REFUS_SUPPRESSION };
      }
      return { ok: true };
    },
  };
}
