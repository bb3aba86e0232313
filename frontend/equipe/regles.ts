// The team device's rules without I/O: how it names itself to the server, whether a page is a
// team device, how the queue is laid over the snapshot, what replay and conflict choices keep
// of the queue, and the checks of the login form.

import { estMotDePasseValide, estPinValide } from '../securite/credentials';
import type { MutationEnFile } from './appareil/fileAttente';

type Fiche = Record<string, unknown>;
export type Tables = Readonly<Record<string, readonly Fiche[]>>;

/** The label the server shows for this device, from the browser's user-agent text. */
export function libelleAppareil(agent: string): string {
  const a = agent.toLowerCase();
  if (a.includes('android')) return 'Téléphone / Tablette Android';
  if (a.includes('iphone') || a.includes('ipad') || a.includes('ios')) return 'iPhone / iPad';
  if (a.includes('windows')) return 'Ordinateur Windows';
  if (a.includes('mac')) return 'Ordinateur Mac';
  return 'Navigateur collaborateur';
}

/** What the page knows of itself before asking the server. */
export interface IndicesPage {
  /** The query's `invite`, trimmed. */
  invite: string;
  cheminRejoindre: boolean;
  /** The page runs inside the desktop host's window. */
  dansHote: boolean;
  /** The LAN server's marker element is in the document. */
  marqueur: boolean;
}

export const CHEMIN_REJOINDRE = '/rejoindre-equipe';

export function indicesDepuisAdresse(chemin: string, recherche: string, dansHote: boolean, marqueur: boolean): IndicesPage {
  return {
    invite: (new URLSearchParams(recherche).get('invite') ?? '').trim(),
    cheminRejoindre: chemin.includes(CHEMIN_REJOINDRE),
    dansHote,
    marqueur,
  };
}

/** Whether the server must be asked at all: without any sign, the page is a main device. */
export function fautDemander(i: IndicesPage): boolean {
  const signeEquipe = i.cheminRejoindre || i.invite !== '';
  if (i.dansHote) return signeEquipe;
  return signeEquipe || i.marqueur;
}

/** The server's information reply as seen by the detection: null when nothing came back. */
export interface ReponseInfo {
  statutOk: boolean;
  json: boolean;
  modePrincipal: boolean;
}

export function estSecondaireSelon(i: IndicesPage, r: ReponseInfo | null): boolean {
  const signeEquipe = i.cheminRejoindre || i.invite !== '';
  if (!r) return signeEquipe;
  if (!r.statutOk) return signeEquipe;
  if (!r.json) return false;
  if (r.modePrincipal) return true;
  return signeEquipe;
}

/** The code field's start: the digits of the address's code, at most six. */
export function chiffresInvitation(texte: string): string {
  return texte.replace(/[^0-9]/g, '').slice(0, 6);
}

/**
 * The snapshot's tables with the queue laid over them in order: an upsert replaces the record
 * with its id or goes first; a delete removes that id.
 */
export function superposerFile(tables: Tables, file: readonly MutationEnFile[]): Record<string, Fiche[]> {
  const sortie: Record<string, Fiche[]> = {};
  for (const [nom, liste] of Object.entries(tables)) sortie[nom] = [...(Array.isArray(liste) ? liste : [])];
  for (const m of file) {
    const liste = sortie[m.table] ?? [];
    if (m.type === 'delete') {
      sortie[m.table] = liste.filter((f) => f.id !== m.id);
    } else {
      const i = liste.findIndex((f) => f.id === m.record.id);
      if (i >= 0) liste[i] = m.record;
      else liste.unshift(m.record);
      sortie[m.table] = liste;
    }
  }
  return sortie;
}

/** A reply of the LAN server to a change: its status and its body as read (null when not the server's JSON). */
export interface ReponseServeur {
  statut: number;
  corps: { ok: boolean; current: Fiche | null } | null;
}

/**
 * What a reply to a change means for the change:
 * - `accepte`: the main device has it;
 * - `conflit`: a 409 carrying the main device's record (upserts only);
 * - `session_finie`: 401, the token is gone;
 * - `refus`: a rule refused it (403, 400, `ok` false): sending it again would be refused again;
 * - `plus_tard`: the server could not take it now (busy, timed out, failed inside): it must stay
 *   queued, since nothing says it was applied;
 * - `sans_reponse`: no answer at all, or an answer that is not the server's JSON.
 */
export type IssueEnvoi = 'accepte' | 'conflit' | 'session_finie' | 'refus' | 'plus_tard' | 'sans_reponse';

const STATUTS_PLUS_TARD = new Set([408, 413, 425, 429]);

export function classerReponse(r: ReponseServeur | null, upsert: boolean): IssueEnvoi {
  if (!r) return 'sans_reponse';
  if (r.statut === 401) return 'session_finie';
  if (STATUTS_PLUS_TARD.has(r.statut) || r.statut >= 500) return 'plus_tard';
  if (r.corps === null) return 'sans_reponse';
  const current = r.corps.current;
  if (r.statut === 409 && upsert && typeof current === 'object' && current !== null && !Array.isArray(current)) return 'conflit';
  if (r.corps.ok === true && r.statut >= 200 && r.statut < 300) return 'accepte';
  return 'refus';
}

/** What a replay leaves: the mutation that found no answer and every one after it. */
export function resteApresRejeu(file: readonly MutationEnFile[], premierSansReponse: number | null): MutationEnFile[] {
  return premierSansReponse === null ? [] : file.slice(premierSansReponse);
}

/** After a conflict choice: the earlier queued upserts of that record go, except `garder`. */
export function retirerUpsertsDuConflit(file: readonly MutationEnFile[], table: string, id: string, garder?: string): MutationEnFile[] {
  return file.filter((m) => !(m.type === 'upsert' && m.table === table && m.record.id === id && m.op_uuid !== garder));
}

/** Records per module table, counted for the home screen. */
export function compterTables(tables: Tables, tableDuModule: ReadonlyArray<{ id: string; table: string }>): Record<string, number> {
  const n: Record<string, number> = {};
  for (const m of tableDuModule) n[m.id] = (tables[m.table] ?? []).filter((f) => f.est_formation !== true).length;
  return n;
}

/** What the login form holds when the user presses its button. */
export interface SaisieConnexion {
  identifiant: string;
  motDePasse: string;
  pin: string;
  nouveauMotDePasse: string;
  confirmationMotDePasse: string;
  nouveauPin: string;
  confirmationPin: string;
}

/** The first-access checks, in order; null when every one passes. */
export function erreurPremierAcces(s: SaisieConnexion, aMotDePasse: boolean): string | null {
  if (!estMotDePasseValide(s.nouveauMotDePasse)) return 'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.';
  if (s.nouveauMotDePasse !== s.confirmationMotDePasse) return 'La confirmation du nouveau mot de passe ne correspond pas.';
  if (aMotDePasse && s.motDePasse && s.nouveauMotDePasse === s.motDePasse) return 'Choisissez un mot de passe différent du mot de passe initial.';
  if (!estPinValide(s.nouveauPin)) return 'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.';
  if (s.nouveauPin !== s.confirmationPin) return 'La confirmation du nouveau PIN ne correspond pas.';
  if (s.nouveauPin === s.pin) return 'Choisissez un PIN personnel différent du PIN initial.';
  return null;
}
