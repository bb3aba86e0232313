// The host commands: the arguments each takes and what its answer means to the front end.
// The bridge carries text; each command's answer is read here, once, into a typed value, so no
// screen or service parses host answers by itself.

import { lireEtatPareFeu, type EtatPareFeu } from './pareFeu';

/** A team device's session as the LAN server reports it (token included: the owner revokes by it). */
export interface SessionWifi {
  token: string;
  compte_id: string;
  identifiant: string;
  nom_complet: string;
  role: string;
  device_label: string;
  cree_le_ms: number;
  derniere_activite_ms: number;
  expire_le_ms: number;
  revoquee: boolean;
}

/** The LAN server's state, the answer of the start and status commands. */
export interface EtatServeurWifi {
  actif: boolean;
  ip: string;
  port: number;
  url_base: string;
  sessions: SessionWifi[];
  revision: number;
  /** What the owner must know about the start (a damaged state file put aside), when there is something. */
  avertissement?: string;
}

/** A change made on a team device, waiting on the LAN server for the owner's pull. */
export type MutationTiree =
  | {
      type: 'upsert'; table: string; record: Record<string, unknown>; utilisateur: string; op_uuid?: string;
      /** A team member's forced choice that replaced a newer version stored on the main device. */
      force?: true;
    }
  | { type: 'delete'; table: string; id: string; utilisateur: string; op_uuid?: string };

/** The answer of the pull command. Entries that are not well-formed mutations are left out. */
export interface ResultatTirage {
  mutations: MutationTiree[];
  comptes_maj: Record<string, unknown>[] | null;
  invitations_maj: Record<string, unknown>[] | null;
  sessions: SessionWifi[];
  revision: number;
  /** The number of the batch the host keeps until it is acknowledged (0: nothing kept). */
  lot: number;
}

export interface CommandesHote {
  enregistrer_fichier_local: {
    args: { dossierApp: string; nomFichier: string; contenuBase64: string; ouvrirApres: boolean };
    /** The full path of the written file. */
    resultat: string;
  };
  ouvrir_url_externe: { args: { url: string }; resultat: void };
  demarrer_serveur_wifi: { args: { port: number; snapshotJson: string }; resultat: EtatServeurWifi };
  arreter_serveur_wifi: { args: Record<string, never>; resultat: void };
  etat_serveur_wifi: { args: Record<string, never>; resultat: EtatServeurWifi };
  /** `revisionIdentique`: the same text as the push that left this revision, not sent again. */
  maj_snapshot_wifi: { args: { snapshotJson: string } | { revisionIdentique: number }; resultat: { ok: boolean; revision: number } };
  /** With `acquitter`, the host keeps the batch until it is acknowledged (here or by the next command). */
  tirer_mutations_wifi: { args: { acquitter?: number }; resultat: ResultatTirage };
  acquitter_mutations_wifi: { args: { lot: number }; resultat: { ok: boolean } };
  revoquer_session_wifi: { args: { token: string }; resultat: void };
  etat_pare_feu: { args: { port: number }; resultat: EtatPareFeu };
}

export type NomCommande = keyof CommandesHote;
export type ArgsCommande<K extends NomCommande> = CommandesHote[K]['args'];
export type ResultatCommande<K extends NomCommande> = CommandesHote[K]['resultat'];

/** The state used before any answer and whenever the host cannot be asked. */
export function etatServeurInitial(): EtatServeurWifi {
  return { actif: false, ip: '127.0.0.1', port: 47820, url_base: '', sessions: [], revision: 0 };
}

type Objet = Record<string, unknown>;
const estObjet = (v: unknown): v is Objet => typeof v === 'object' && v !== null && !Array.isArray(v);
const texte = (v: unknown, defaut = ''): string => (typeof v === 'string' ? v : defaut);
const entier = (v: unknown, defaut = 0): number => (typeof v === 'number' && Number.isFinite(v) ? v : defaut);

function json(reponse: string | null, commande: string): Objet {
  let brut: unknown;
  try {
    brut = JSON.parse(reponse ?? '');
  } catch {
    throw new Error(`Réponse illisible de l'hôte (${commande})`);
  }
  if (!estObjet(brut)) throw new Error(`Réponse illisible de l'hôte (${commande})`);
  return brut;
}

export function lireSessionWifi(brut: unknown): SessionWifi | null {
  if (!estObjet(brut) || typeof brut.token !== 'string') return null;
  return {
    token: brut.token,
    compte_id: texte(brut.compte_id),
    identifiant: texte(brut.identifiant),
    nom_complet: texte(brut.nom_complet),
    role: texte(brut.role, 'operateur'),
    device_label: texte(brut.device_label),
    cree_le_ms: entier(brut.cree_le_ms),
    derniere_activite_ms: entier(brut.derniere_activite_ms),
    expire_le_ms: entier(brut.expire_le_ms),
    revoquee: brut.revoquee === true,
  };
}

function lireSessions(brut: unknown): SessionWifi[] {
  return Array.isArray(brut) ? brut.map(lireSessionWifi).filter((s): s is SessionWifi => s !== null) : [];
}

/** A status object; a missing or mistyped member keeps its initial value. */
export function lireEtatServeur(brut: unknown): EtatServeurWifi {
  const initial = etatServeurInitial();
  if (!estObjet(brut)) return initial;
  return {
    actif: brut.actif === true,
    ip: texte(brut.ip, initial.ip),
    port: entier(brut.port, initial.port),
    url_base: texte(brut.url_base),
    sessions: lireSessions(brut.sessions),
    revision: entier(brut.revision),
    ...(typeof brut.avertissement === 'string' && brut.avertissement ? { avertissement: brut.avertissement } : {}),
  };
}

function lireMutation(brut: unknown): MutationTiree | null {
  if (!estObjet(brut) || typeof brut.table !== 'string' || !brut.table) return null;
  const utilisateur = texte(brut.utilisateur);
  const op = typeof brut.op_uuid === 'string' && brut.op_uuid ? { op_uuid: brut.op_uuid } : {};
  if (brut.type === 'upsert' && estObjet(brut.record)) {
    return { type: 'upsert', table: brut.table, record: brut.record, utilisateur, ...op, ...(brut.force === true ? { force: true as const } : {}) };
  }
  if (brut.type === 'delete' && typeof brut.id === 'string' && brut.id) return { type: 'delete', table: brut.table, id: brut.id, utilisateur, ...op };
  return null;
}

const listeObjets = (v: unknown): Objet[] | null => (Array.isArray(v) ? v.filter(estObjet) : null);

export function lireTirage(brut: Objet): ResultatTirage {
  return {
    mutations: Array.isArray(brut.mutations) ? brut.mutations.map(lireMutation).filter((m): m is MutationTiree => m !== null) : [],
    comptes_maj: listeObjets(brut.comptes_maj),
    invitations_maj: listeObjets(brut.invitations_maj),
    sessions: lireSessions(brut.sessions),
    revision: entier(brut.revision),
    lot: entier(brut.lot),
  };
}

const rien = (): void => undefined;

/** How each command's text answer becomes its typed result. */
export const LECTEURS: { [K in NomCommande]: (reponse: string | null) => ResultatCommande<K> } = {
  enregistrer_fichier_local: (r) => r ?? '',
  ouvrir_url_externe: rien,
  demarrer_serveur_wifi: (r) => lireEtatServeur(json(r, 'demarrer_serveur_wifi')),
  arreter_serveur_wifi: rien,
  etat_serveur_wifi: (r) => lireEtatServeur(json(r, 'etat_serveur_wifi')),
  maj_snapshot_wifi: (r) => {
    const o = json(r, 'maj_snapshot_wifi');
    return { ok: o.ok === true, revision: entier(o.revision) };
  },
  tirer_mutations_wifi: (r) => lireTirage(json(r, 'tirer_mutations_wifi')),
  acquitter_mutations_wifi: (r) => ({ ok: json(r, 'acquitter_mutations_wifi').ok === true }),
  revoquer_session_wifi: rien,
  etat_pare_feu: (r) => lireEtatPareFeu(json(r, 'etat_pare_feu')),
};
