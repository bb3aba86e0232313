// One pull of the changes team devices made. The host keeps a pulled batch until this page says it
// has it: the batch is written to `meta` first, then acknowledged, then applied; a failure keeps
// exactly the unapplied rest there, and the next cycle applies that rest first, in order. A batch
// handed again (a page closed before acknowledging) is not applied twice: the last operations
// applied are remembered by `op_uuid`.
//
// From the accounts and invitations a pull reports, only what a team device can change is taken:
// the credentials of a first access, and invitation statuses moving forward. Every other field, and
// every entry the pull does not name, stays as this device has it (a revocation, a new invitation).

import type { AdaptateurHote, MutationTiree, ResultatTirage } from '../hote';
import { estTableModule } from '../modules/registre';
import { UTILISATEUR_COLLAB_WIFI } from '../stockage/journal';
import { champsRemplaces, messageRemplacement } from './fusion';
import { champsScalaires } from './snapshot';

type Objet = Record<string, unknown>;

/** What a pull left to apply, oldest first, and the operations applied lately (newest last). */
export interface ResteTirage {
  mutations: MutationTiree[];
  appliquees: string[];
}

export const CLE_RESTE_TIRAGE = 'mutations_wifi_en_attente';
/** Operations remembered as applied; a batch is never handed again after this many later ones. */
export const OPERATIONS_RETENUES = 1000;

/** A first access made on a team device: the account's new salt and hashes. */
export interface PremierAcces {
  id: string;
  sel_hex: string;
  pin_hash_hex: string;
  mot_de_passe_hash_hex: string;
}

export interface StatutInvitation {
  code: string;
  statut: string;
}

export interface MagasinTirage {
  enregistrerFiche(table: string, record: Objet, utilisateur: string): Promise<unknown>;
  lireFiche(table: string, id: string): Promise<Objet | undefined>;
  journaliser(utilisateur: string, action: string, cible: string, details: string): Promise<void>;
  supprimerFiche(table: string, id: string, utilisateur: string): Promise<unknown>;
  /** Takes each first access into its stored account (read and written in one transaction); how many changed. */
  appliquerPremiersAcces(acces: readonly PremierAcces[]): Promise<number>;
  /** Moves stored invitations to these statuses in one transaction; the stored list when it changed, else null. */
  appliquerStatutsInvitation(statuts: readonly StatutInvitation[]): Promise<Objet[] | null>;
  lireReste(): Promise<unknown>;
  /** `null` removes the entry. */
  ecrireReste(reste: ResteTirage | null): Promise<void>;
}

export interface SuitesTirage {
  /** Accounts changed: the PIN and team screens read them again. */
  comptesRecharges(): void | Promise<void>;
  invitationsRemplacees(invitations: readonly Objet[]): void;
  /** At least one record changed: the home screen counts again. */
  donneesModifiees(): void;
  /** The server's session list and revision, as the pull reported them. */
  etatServeur(sessions: ResultatTirage['sessions'], revision: number): void;
  /** A team member's choice replaced values changed on this device: what to tell its owner. */
  remplacementSignale(message: string): void;
}

/** The batch the host still keeps for this page: acknowledged by the next pull when the acknowledgement failed. */
export interface Acquittement {
  lot: number;
}

const estObjet = (v: unknown): v is Objet => typeof v === 'object' && v !== null && !Array.isArray(v);
const hex = (v: unknown, longueur: number): v is string =>
  typeof v === 'string' && v.length === longueur && /^[0-9a-f]+$/.test(v);

/** A stored rest as written by `ecrireReste`; anything unreadable is an empty rest. */
export function lireReste(brut: unknown): ResteTirage {
  if (!estObjet(brut)) return { mutations: [], appliquees: [] };
  const mutations = Array.isArray(brut.mutations)
    ? brut.mutations.filter((m): m is MutationTiree =>
      estObjet(m) && typeof m.table === 'string' &&
      ((m.type === 'upsert' && estObjet(m.record)) || (m.type === 'delete' && typeof m.id === 'string')))
    : [];
  const appliquees = Array.isArray(brut.appliquees) ? brut.appliquees.filter((o): o is string => typeof o === 'string') : [];
  return { mutations, appliquees };
}

const opDe = (m: MutationTiree): string | undefined => m.op_uuid ?? (m.type === 'upsert' && typeof m.record.op_uuid === 'string' ? m.record.op_uuid : undefined);

/** The rest first, then what the pull brought that is neither in it nor applied already. */
export function joindreTirage(reste: ResteTirage, mutations: readonly MutationTiree[]): MutationTiree[] {
  const connues = new Set([...reste.appliquees, ...reste.mutations.map(opDe).filter((o): o is string => !!o)]);
  const nouvelles = mutations.filter((m) => {
    const op = opDe(m);
    if (!op) return true;
    if (connues.has(op)) return false;
    connues.add(op);
    return true;
  });
  return [...reste.mutations, ...nouvelles];
}

/**
 * A record as a team device may send it: its scalar fields only (a nested value could stop every
 * later snapshot), and never marked as an example (only this device decides that; an example
 * stays one because the stored record keeps its mark).
 */
export function recordTire(record: Objet): Objet {
  const propre = champsScalaires(record);
  if (propre.est_exemple !== false) delete propre.est_exemple;
  return propre;
}

/** The first accesses a pull reports: accounts with new credentials of the derived form. */
export function premiersAccesTires(comptes: readonly Objet[] | null): PremierAcces[] {
  return (comptes ?? []).flatMap((c) =>
    typeof c.id === 'string' && c.id && c.premier_acces === false &&
    hex(c.sel_hex, 32) && hex(c.pin_hash_hex, 64) && hex(c.mot_de_passe_hash_hex, 64)
      ? [{ id: c.id, sel_hex: c.sel_hex, pin_hash_hex: c.pin_hash_hex, mot_de_passe_hash_hex: c.mot_de_passe_hash_hex }]
      : []);
}

/** The stored account with the first access taken, or null when it is not this account's to take. */
export function appliquerPremierAcces(stocke: unknown, acces: PremierAcces): Objet | null {
  if (!estObjet(stocke) || stocke.id !== acces.id || stocke.premier_acces !== true) return null;
  return { ...stocke, sel_hex: acces.sel_hex, pin_hash_hex: acces.pin_hash_hex, mot_de_passe_hash_hex: acces.mot_de_passe_hash_hex, premier_acces: false };
}

/** "active" < "reservee" < "expiree" < "consommee": the order in which the server moves an invitation. */
export function rangStatutInvitation(statut: unknown): number {
  return ({ reservee: 1, expiree: 2, consommee: 3 } as Record<string, number>)[String(statut)] ?? 0;
}

export function statutsTires(invitations: readonly Objet[] | null): StatutInvitation[] {
  return (invitations ?? []).flatMap((i) =>
    typeof i.code === 'string' && i.code && rangStatutInvitation(i.statut) > 0 ? [{ code: i.code, statut: String(i.statut) }] : []);
}

/**
 * The stored list with each named invitation moved forward to its pulled status. No entry is
 * added or dropped; a status never goes back, and a cancellation made here stands.
 */
export function fusionnerStatutsInvitation(stockees: readonly unknown[], statuts: readonly StatutInvitation[]): { liste: unknown[]; change: boolean } {
  const parCode = new Map(statuts.map((s) => [s.code, s.statut]));
  let change = false;
  const liste = stockees.map((inv) => {
    if (!estObjet(inv) || typeof inv.code !== 'string') return inv;
    const tire = parCode.get(inv.code);
    if (tire === undefined || inv.statut === 'annulee' || rangStatutInvitation(tire) <= rangStatutInvitation(inv.statut)) return inv;
    change = true;
    return { ...inv, statut: tire };
  });
  return { liste, change };
}

/**
 * Saves a pulled record. When it is a team member's forced choice over a version changed here
 * meanwhile, the values it replaced are journalled under that member and told to the owner.
 */
async function appliquerUpsert(magasin: MagasinTirage, suites: SuitesTirage, m: MutationTiree & { type: 'upsert' }, utilisateur: string): Promise<void> {
  const record = recordTire(m.record);
  const id = typeof record.id === 'string' ? record.id : '';
  const avant = m.force && id ? await magasin.lireFiche(m.table, id) : undefined;
  await magasin.enregistrerFiche(m.table, record, utilisateur);
  const champs = champsRemplaces(m.table, avant, record);
  if (!champs.length) return;
  await magasin.journaliser(utilisateur, 'CONFLIT_RESOLU_LOCAL', `${m.table}:${id}`, `Valeurs remplacées : ${champs.join(', ')}`);
  suites.remplacementSignale(messageRemplacement(m.table, id, utilisateur, champs));
}

function retenir(appliquees: string[], op: string | undefined): void {
  if (!op) return;
  appliquees.push(op);
  if (appliquees.length > OPERATIONS_RETENUES) appliquees.splice(0, appliquees.length - OPERATIONS_RETENUES);
}

/**
 * One pull: asks the host, keeps the batch, acknowledges it, applies each change in order through
 * the record store, then the first accesses and invitation statuses. Rejects on the first failure,
 * the unapplied rest being kept. Resolves with the number of changes applied.
 */
export async function tirerEtAppliquer(
  hote: AdaptateurHote, magasin: MagasinTirage, suites: SuitesTirage, acquittement: Acquittement = { lot: 0 },
): Promise<number> {
  const tirage = await hote.invoquer('tirer_mutations_wifi', { acquitter: acquittement.lot });
  acquittement.lot = 0; // acknowledged by this pull, or no longer kept
  suites.etatServeur(tirage.sessions, tirage.revision);
  const reste = lireReste(await magasin.lireReste());
  const aFaire = joindreTirage(reste, tirage.mutations);
  const appliquees = [...reste.appliquees];
  // Kept before anything is applied and before the host forgets it: a page closed in the middle
  // loses nothing either.
  if (aFaire.length > reste.mutations.length) await magasin.ecrireReste({ mutations: aFaire, appliquees });
  if (tirage.lot > 0) {
    try {
      await hote.invoquer('acquitter_mutations_wifi', { lot: tirage.lot });
    } catch {
      acquittement.lot = tirage.lot; // the next pull acknowledges it
    }
  }

  let traitees = 0;
  let nbAppliquees = 0;
  let comptesChanges = 0;
  try {
    for (const m of aFaire) {
      // An entry for a table this version does not know is skipped, not kept.
      if (estTableModule(m.table)) {
        const utilisateur = m.utilisateur || UTILISATEUR_COLLAB_WIFI;
        if (m.type === 'upsert') await appliquerUpsert(magasin, suites, m, utilisateur);
        else await magasin.supprimerFiche(m.table, m.id, utilisateur);
        nbAppliquees++;
      }
      retenir(appliquees, opDe(m));
      traitees++;
    }
    const acces = premiersAccesTires(tirage.comptes_maj);
    if (acces.length) comptesChanges = await magasin.appliquerPremiersAcces(acces);
    const statuts = statutsTires(tirage.invitations_maj);
    if (statuts.length) {
      const liste = await magasin.appliquerStatutsInvitation(statuts);
      if (liste) suites.invitationsRemplacees(liste);
    }
  } catch (erreur) {
    // When even this write fails, the whole batch written above stays: replaying its applied
    // records changes nothing, and the operations applied are known by their `op_uuid`.
    await magasin.ecrireReste({ mutations: aFaire.slice(traitees), appliquees }).catch(() => undefined);
    throw erreur;
  } finally {
    if (nbAppliquees > 0) suites.donneesModifiees();
    if (comptesChanges > 0) await Promise.resolve(suites.comptesRecharges()).catch(() => undefined);
  }
  if (aFaire.length > 0) await magasin.ecrireReste({ mutations: [], appliquees });
  return nbAppliquees;
}
