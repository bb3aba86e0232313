// A team member's device as its parts see it: the state the screens read, the page's adapters, and
// what the session, sending and conflict modules may ask of the device (`AppareilEquipe`, which
// `ClientEquipe` provides to them).

import type { Horloge } from '../../commun/horloge';
import type { Stockage } from '../../commun/stockageLocal';
import type { Changement, ReponseChangement } from '../changement';
import type { ListeConflits } from '../conflitEnAttente';
import type { Tables } from '../regles';
import type { ConflitsReportes } from './conflitsReportes';
import { mutationFilaire, type FileEquipe, type MutationEnFile } from './fileAttente';
import type { ArgsPoint, Fiche, NomPoint, ReponseEcriture, ReponseLan, ReponsePoint, Snapshot } from './lan';

/** What the LAN server said of itself at start-up, and the code the address carried. */
export interface InfoServeur {
  app_nom: string;
  app_version: string;
  structure_nom: string;
  revision: number;
  inviteParam: string;
}

export interface EtatClientEquipe {
  jeton: string | null;
  enLigne: boolean;
  file: readonly MutationEnFile[];
  /** The signed-in account, public form (no salt, no hashes); null without a session. */
  compte: Fiche | null;
  /** Set while a logout waits for the user's word: what it would lose, in French. */
  deconnexionADemander: string | null;
  /** The server's organisation settings as last received. */
  structure: Fiche | null;
  /** Per module table: the snapshot's records with the queue laid over them. */
  tables: Tables;
  /** The message the login screen shows. */
  message: string;
  info: InfoServeur | null;
  /** A notice for the status band: a queued change the main device refused, with its reason. */
  avis: string;
  /** The browser refused to store the queue: it lives in this page only until storage works again. */
  fileNonStockee: boolean;
}

export interface AdaptateursClientEquipe {
  /** Per-tab storage: the token survives a reload, not the closing of the tab. */
  stockageSession: Stockage;
  /** Persistent storage: the queue survives the tab. */
  stockageLocal: Stockage;
  fetch: typeof fetch;
  horloge: Horloge;
  /** The pending-conflict list that the conflict dialog shows. */
  conflits?: ListeConflits;
  /** The browser's user-agent text (the device label). */
  agent?: string;
  /** PBKDF2 of a secret under a salt; tests pass a cheap one. */
  deriver?: (secret: string, selHex: string) => Promise<string>;
}

export type SnapshotRecu = Snapshot & { ok: true };

export interface AppareilEquipe {
  readonly adaptateurs: AdaptateursClientEquipe;
  readonly file: FileEquipe;
  readonly conflits: ConflitsReportes;
  get(): EtatClientEquipe;
  maj(partiel: Partial<EtatClientEquipe>): void;
  /** One call to the LAN server, with this tab's token. */
  appeler<K extends NomPoint>(nom: K, args: ArgsPoint<K>): Promise<ReponseLan<ReponsePoint<K>> | null>;
  /** The signed-in account's identifier, normalised; empty without a session. */
  identifiantCourant(): string;
  /** The device label the server shows for this browser. */
  libelle(): string;
  /** This tab's token and this account's part of the queue, as stored. */
  restaurer(): void;
  definirJeton(jeton: string | null): void;
  definirEnLigne(enLigne: boolean): void;
  ouvrirSession(jeton: string, compte: Fiche): void;
  /** The session is over (logout, revocation, inactivity): back to the login screen with `message`. */
  terminerSession(message: string): void;
  appliquerSnapshot(s: SnapshotRecu): void;
  rafraichir(): Promise<void>;
  /** One more read of the snapshot once the main device has had time to merge an accepted change. */
  relireApresFusion(): void;
  envoyerMutation(c: Changement): Promise<ReponseChangement>;
}

/** Sends one change as it travels; `force` replaces a newer version on the main device. */
export function envoyer(appareil: AppareilEquipe, m: MutationEnFile, force: boolean): Promise<ReponseLan<ReponseEcriture> | null> {
  return appareil.appeler('mutate', { mutation: mutationFilaire(m), force });
}

/** This instant as the queue writes it, ISO 8601 UTC. */
export const horodatage = (appareil: AppareilEquipe): string => new Date(appareil.adaptateurs.horloge.maintenant()).toISOString();
