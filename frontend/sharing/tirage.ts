// One pull of the changes team devices made: the LAN server hands its whole queue over at once and
// forgets it, so what this device has not applied yet must survive here. The batch (with any
// account and invitation updates that came with it) is written to `meta` before anything is
// applied; a failure keeps exactly the unapplied rest there, and the next cycle applies that rest
// first, in order. Applying a record twice changes nothing (the store checks its `op_uuid`).

import type { AdaptateurHote, MutationTiree, ResultatTirage } from '../host';
import { estTableModule } from '../modules/registre';
import { UTILISATEUR_COLLAB_WIFI } from '../security/journal';

type Objet = Record<string, unknown>;

/** What a pull left to apply: the unapplied mutations, oldest first, and unapplied updates. */
export interface ResteTirage {
  mutations: MutationTiree[];
  comptes_maj: Objet[] | null;
  invitations_maj: Objet[] | null;
}

export const CLE_RESTE_TIRAGE = 'mutations_wifi_en_attente';

export interface MagasinTirage {
  enregistrerFiche(table: string, record: Objet, utilisateur: string): Promise<unknown>;
  supprimerFiche(table: string, id: string, utilisateur: string): Promise<unknown>;
  enregistrerComptes(comptes: readonly Objet[]): Promise<void>;
  enregistrerInvitations(invitations: readonly Objet[]): Promise<void>;
  lireReste(): Promise<unknown>;
  /** `null` removes the entry. */
  ecrireReste(reste: ResteTirage | null): Promise<void>;
}

export interface SuitesTirage {
  /** Accounts were replaced: the PIN and team screens read them again. */
  comptesRecharges(): void | Promise<void>;
  invitationsRemplacees(invitations: readonly Objet[]): void;
  /** At least one record changed: the home screen counts again. */
  donneesModifiees(): void;
  /** The server's session list and revision, as the pull reported them. */
  etatServeur(sessions: ResultatTirage['sessions'], revision: number): void;
}

const estObjet = (v: unknown): v is Objet => typeof v === 'object' && v !== null && !Array.isArray(v);

/** A stored rest as written by `ecrireReste`; anything unreadable is an empty rest. */
export function lireReste(brut: unknown): ResteTirage {
  const vide: ResteTirage = { mutations: [], comptes_maj: null, invitations_maj: null };
  if (!estObjet(brut)) return vide;
  const mutations = Array.isArray(brut.mutations)
    ? brut.mutations.filter((m): m is MutationTiree =>
      estObjet(m) && typeof m.table === 'string' &&
      ((m.type === 'upsert' && estObjet(m.record)) || (m.type === 'delete' && typeof m.id === 'string')))
    : [];
  const liste = (v: unknown): Objet[] | null => (Array.isArray(v) ? v.filter(estObjet) : null);
  return { mutations, comptes_maj: liste(brut.comptes_maj), invitations_maj: liste(brut.invitations_maj) };
}

/** Accounts of `recents` replace those of `anciens` with the same `id`. */
function fusionnerComptes(anciens: Objet[] | null, recents: Objet[] | null): Objet[] | null {
  if (!anciens?.length) return recents?.length ? recents : null;
  if (!recents?.length) return anciens;
  const ids = new Set(recents.map((c) => c.id));
  return [...anciens.filter((c) => !ids.has(c.id)), ...recents];
}

/** The rest kept from earlier cycles first, then what this pull brought. */
export function joindreTirage(reste: ResteTirage, tirage: ResultatTirage): ResteTirage {
  return {
    mutations: [...reste.mutations, ...tirage.mutations],
    comptes_maj: fusionnerComptes(reste.comptes_maj, tirage.comptes_maj),
    invitations_maj: tirage.invitations_maj ?? reste.invitations_maj,
  };
}

const resteVide = (r: ResteTirage): boolean => r.mutations.length === 0 && !r.comptes_maj?.length && r.invitations_maj === null;

/**
 * One pull: asks the host, applies each change in order through the record store, then the
 * accounts and invitations. Rejects on the first failure, the unapplied rest being kept. Resolves
 * with the number of changes applied.
 */
export async function tirerEtAppliquer(hote: AdaptateurHote, magasin: MagasinTirage, suites: SuitesTirage): Promise<number> {
  const tirage = await hote.invoquer('tirer_mutations_wifi', {});
  suites.etatServeur(tirage.sessions, tirage.revision);
  const reste = lireReste(await magasin.lireReste());
  const aFaire = joindreTirage(reste, tirage);
  if (resteVide(aFaire)) return 0;
  const nouveau = tirage.mutations.length > 0 || tirage.comptes_maj?.length || tirage.invitations_maj !== null;
  // Kept before anything is applied: a page closed in the middle loses nothing either.
  if (nouveau) await magasin.ecrireReste(aFaire);

  let traitees = 0;
  let appliquees = 0;
  let comptesPris = false;
  try {
    for (const m of aFaire.mutations) {
      // An entry for a table this version does not know is skipped, not kept.
      if (estTableModule(m.table)) {
        const utilisateur = m.utilisateur || UTILISATEUR_COLLAB_WIFI;
        if (m.type === 'upsert') await magasin.enregistrerFiche(m.table, m.record, utilisateur);
        else await magasin.supprimerFiche(m.table, m.id, utilisateur);
        appliquees++;
      }
      traitees++;
    }
    if (aFaire.comptes_maj?.length) await magasin.enregistrerComptes(aFaire.comptes_maj);
    comptesPris = true;
    if (aFaire.invitations_maj) {
      await magasin.enregistrerInvitations(aFaire.invitations_maj);
      suites.invitationsRemplacees(aFaire.invitations_maj);
    }
  } catch (erreur) {
    const restant: ResteTirage = {
      mutations: aFaire.mutations.slice(traitees),
      comptes_maj: comptesPris ? null : aFaire.comptes_maj,
      invitations_maj: aFaire.invitations_maj,
    };
    // When even this write fails, the whole batch written above stays: replaying its applied
    // records changes nothing.
    await magasin.ecrireReste(restant).catch(() => undefined);
    throw erreur;
  } finally {
    if (appliquees > 0) suites.donneesModifiees();
    if (comptesPris && aFaire.comptes_maj?.length) await Promise.resolve(suites.comptesRecharges()).catch(() => undefined);
  }
  await magasin.ecrireReste(null);
  return appliquees;
}
