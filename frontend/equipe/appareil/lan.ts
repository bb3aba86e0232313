// The LAN server's team endpoints as a team device calls them: each one's request, its deadline
// and the reader of its answer. Every call of the team device goes through `appelerLan`, so no
// other module builds a request or reads an answer by itself.

import type { Horloge } from '../../commun/horloge';

export type Fiche = Record<string, unknown>;
type Objet = Record<string, unknown>;

/**
 * The longest wait for one answer of the LAN server. A stalled Wi-Fi answers nothing and closes
 * nothing: without a deadline a save would wait forever and hold the 4-second cycle with it.
 */
export const DELAI_APPEL_MS = 15_000;
/** The snapshot carries every record: on a slow Wi-Fi it may take longer than a change. */
export const DELAI_SNAPSHOT_MS = 30_000;

export const estObjet = (v: unknown): v is Objet => typeof v === 'object' && v !== null && !Array.isArray(v);
export const texte = (v: unknown): string => (typeof v === 'string' ? v : '');
const objetOuNul = (v: unknown): Fiche | null => (estObjet(v) ? v : null);

/** A refusal: the server's reason, empty when it gave none (the caller then says why in its own words). */
export interface Refus {
  ok: false;
  erreur: string;
}

/** What the server says of itself, before any session. */
export interface InfoLan {
  mode_principal: boolean;
  app_nom: string;
  app_version: string;
  structure_nom: string;
  revision: number;
}

/** A join code accepted: the account it was made for. */
export type Invitation =
  | { ok: true; identifiant: string; nom_complet: string; sel_hex: string; a_mot_de_passe: boolean; premier_acces: boolean }
  | Refus;

/** What a login needs to know of an account before it derives anything. */
export type SelCompte = { ok: true; sel_hex: string; a_mot_de_passe: boolean; premier_acces: boolean } | Refus;

/** An open session: the token and the account in its public form (no salt, no hashes). */
export type Ouverture = { ok: true; token: string; compte: Fiche; structure: Fiche | null } | Refus;

/** The main device's data as this session may see it. */
export type Snapshot =
  | { ok: true; compte: Fiche | null; structure: Fiche | null; tables: Record<string, Fiche[]> | null }
  | Refus;

/** The answer to a change: read with its status (see `classerReponse`). */
export interface ReponseEcriture {
  ok: boolean;
  erreur: string;
  /** The record as the main device stored it. */
  record: Fiche | null;
  /** With a 409: the main device's record, which the stale change did not replace. */
  current: Fiche | null;
}

export interface ArgsLogin {
  identifiant: string;
  pin_hash_hex: string;
  mot_de_passe_hash_hex: string;
  code_invite: string;
  nouveau_sel_hex: string;
  nouveau_pin_hash_hex: string;
  nouveau_mdp_hash_hex: string;
  device_label: string;
}

type Aucun = Record<string, never>;

export interface PointsLan {
  info: { args: Aucun; reponse: InfoLan };
  sel: { args: { identifiant: string }; reponse: SelCompte };
  rejoindre: { args: { code: string; device_label: string }; reponse: Invitation };
  login: { args: ArgsLogin; reponse: Ouverture };
  snapshot: { args: Aucun; reponse: Snapshot };
  /** `mutation`: the change as it travels (see `mutationFilaire`). */
  mutate: { args: { mutation: Objet; force: boolean }; reponse: ReponseEcriture };
  logout: { args: Aucun; reponse: { ok: boolean } };
}

export type NomPoint = keyof PointsLan;
export type ArgsPoint<K extends NomPoint> = PointsLan[K]['args'];
export type ReponsePoint<K extends NomPoint> = PointsLan[K]['reponse'];

/** One answer: its HTTP status and its body as read. */
export interface ReponseLan<T> {
  statut: number;
  /** Null when the body is not the JSON object this endpoint answers; `illisible` then says so. */
  corps: T | null;
  illisible?: string;
}

export class ReponseIllisible extends Error {}

function objet(brut: unknown, point: NomPoint): Objet {
  if (!estObjet(brut)) throw new ReponseIllisible(`Réponse illisible de l'appareil maître (${point}).`);
  return brut;
}

const refus = (o: Objet): Refus => ({ ok: false, erreur: texte(o.erreur) });

export function lireInfo(brut: unknown): InfoLan {
  const o = objet(brut, 'info');
  return {
    mode_principal: o.mode_principal === true,
    app_nom: texte(o.app_nom),
    app_version: texte(o.app_version),
    structure_nom: texte(o.structure_nom),
    revision: typeof o.revision === 'number' ? o.revision : 0,
  };
}

export function lireInvitation(brut: unknown): Invitation {
  const o = objet(brut, 'rejoindre');
  if (!(o.ok === true && texte(o.identifiant) && texte(o.sel_hex))) return refus(o);
  return {
    ok: true, identifiant: texte(o.identifiant), nom_complet: texte(o.nom_complet), sel_hex: texte(o.sel_hex),
    a_mot_de_passe: o.a_mot_de_passe === true, premier_acces: o.premier_acces === true,
  };
}

export function lireSel(brut: unknown): SelCompte {
  const o = objet(brut, 'sel');
  if (!(o.ok === true && texte(o.sel_hex))) return refus(o);
  return { ok: true, sel_hex: texte(o.sel_hex), a_mot_de_passe: o.a_mot_de_passe === true, premier_acces: o.premier_acces === true };
}

export function lireOuverture(brut: unknown): Ouverture {
  const o = objet(brut, 'login');
  if (!(o.ok === true && texte(o.token) && estObjet(o.compte))) return refus(o);
  return { ok: true, token: texte(o.token), compte: o.compte, structure: objetOuNul(o.structure) };
}

export function lireSnapshot(brut: unknown): Snapshot {
  const o = objet(brut, 'snapshot');
  if (o.ok !== true) return refus(o);
  let tables: Record<string, Fiche[]> | null = null;
  if (estObjet(o.tables)) {
    tables = {};
    for (const [nom, liste] of Object.entries(o.tables)) tables[nom] = Array.isArray(liste) ? liste.filter(estObjet) : [];
  }
  return { ok: true, compte: objetOuNul(o.compte), structure: objetOuNul(o.structure), tables };
}

export function lireEcriture(brut: unknown): ReponseEcriture {
  const o = objet(brut, 'mutate');
  return { ok: o.ok === true, erreur: texte(o.erreur), record: objetOuNul(o.record), current: objetOuNul(o.current) };
}

/** A request as `fetch` takes it. */
export interface RequeteLan {
  chemin: string;
  init: RequestInit;
}

const ACCEPTE_JSON = 'application/json';
const autorisation = (jeton: string | null) => ({ Authorization: `Bearer ${jeton ?? ''}` });
const corpsJson = (corps: object): RequestInit => ({ method: 'POST', headers: { 'Content-Type': ACCEPTE_JSON }, body: JSON.stringify(corps) });

interface DefinitionPoint<K extends NomPoint> {
  requete(args: ArgsPoint<K>, jeton: string | null): RequeteLan;
  delaiMs: number;
  lire(brut: unknown): ReponsePoint<K>;
}

/** The team endpoints: what each sends and how its answer is read. */
export const POINTS_LAN: { [K in NomPoint]: DefinitionPoint<K> } = {
  info: { delaiMs: DELAI_APPEL_MS, lire: lireInfo, requete: () => ({ chemin: '/api/wifi/info', init: { headers: { Accept: ACCEPTE_JSON } } }) },
  sel: {
    delaiMs: DELAI_APPEL_MS,
    lire: lireSel,
    requete: ({ identifiant }) => ({ chemin: `/api/wifi/salt?identifiant=${encodeURIComponent(identifiant)}`, init: { headers: { Accept: ACCEPTE_JSON } } }),
  },
  rejoindre: {
    delaiMs: DELAI_APPEL_MS,
    lire: lireInvitation,
    requete: (a) => ({ chemin: '/api/wifi/rejoindre', init: corpsJson({ code: a.code, device_label: a.device_label }) }),
  },
  login: {
    delaiMs: DELAI_APPEL_MS,
    lire: lireOuverture,
    // The members in the order the server has always received them.
    requete: (a) => ({
      chemin: '/api/wifi/login',
      init: corpsJson({
        identifiant: a.identifiant, pin_hash_hex: a.pin_hash_hex, mot_de_passe_hash_hex: a.mot_de_passe_hash_hex, code_invite: a.code_invite,
        nouveau_sel_hex: a.nouveau_sel_hex, nouveau_pin_hash_hex: a.nouveau_pin_hash_hex, nouveau_mdp_hash_hex: a.nouveau_mdp_hash_hex,
        device_label: a.device_label,
      }),
    }),
  },
  snapshot: {
    delaiMs: DELAI_SNAPSHOT_MS,
    lire: lireSnapshot,
    requete: (_a, jeton) => ({ chemin: '/api/wifi/snapshot', init: { headers: { ...autorisation(jeton), Accept: ACCEPTE_JSON } } }),
  },
  mutate: {
    delaiMs: DELAI_APPEL_MS,
    lire: lireEcriture,
    requete: (a, jeton) => ({
      chemin: '/api/wifi/mutate',
      init: { method: 'POST', headers: { 'Content-Type': ACCEPTE_JSON, ...autorisation(jeton) }, body: JSON.stringify({ ...a.mutation, force: a.force }) },
    }),
  },
  logout: {
    delaiMs: DELAI_APPEL_MS,
    lire: (brut) => ({ ok: objet(brut, 'logout').ok === true }),
    requete: (_a, jeton) => ({ chemin: '/api/wifi/logout', init: { method: 'POST', headers: autorisation(jeton) } }),
  },
};

export function requeteLan<K extends NomPoint>(nom: K, args: ArgsPoint<K>, jeton: string | null): RequeteLan {
  return POINTS_LAN[nom].requete(args, jeton);
}

/** What a call needs of the page. */
export interface TransportLan {
  fetch: typeof fetch;
  horloge: Horloge;
}

/**
 * One call; null when no answer came (network failure, or none within the endpoint's deadline,
 * body included). A call past its deadline is abandoned: its late answer is ignored.
 */
export function appelerLan<K extends NomPoint>(
  transport: TransportLan, nom: K, args: ArgsPoint<K>, jeton: string | null = null,
): Promise<ReponseLan<ReponsePoint<K>> | null> {
  const point: DefinitionPoint<K> = POINTS_LAN[nom];
  const { chemin, init } = point.requete(args, jeton);
  const controleur = typeof AbortController === 'function' ? new AbortController() : null;
  return new Promise((resoudre) => {
    let fini = false;
    let arreterDelai = (): void => undefined;
    const finir = (r: ReponseLan<ReponsePoint<K>> | null): void => {
      if (fini) return;
      fini = true;
      arreterDelai();
      resoudre(r);
    };
    arreterDelai = transport.horloge.repeter(() => {
      finir(null);
      controleur?.abort();
    }, point.delaiMs);
    const lire = async (): Promise<ReponseLan<ReponsePoint<K>>> => {
      const r = await transport.fetch(chemin, { cache: 'no-store', ...init, ...(controleur ? { signal: controleur.signal } : {}) });
      try {
        return { statut: r.status, corps: point.lire(await r.json()) };
      } catch (e) {
        const illisible = e instanceof ReponseIllisible ? e.message : `Réponse illisible de l'appareil maître (${nom}).`;
        return { statut: r.status, corps: null, illisible };
      }
    };
    lire().then(finir, () => finir(null));
  });
}
