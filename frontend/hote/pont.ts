// The desktop host's command bridge. The host injects `window.__ZERPAL_HOTE__` before any script
// runs; its presence is how the front end knows it runs in the desktop window of the main device.
// This module is the bridge's only reader.

import { LECTEURS, type ArgsCommande, type NomCommande, type ResultatCommande } from './commandes';

/** What the host injects: a command name and its arguments in, the command's text (or nothing) out. */
export interface PontHote {
  invoquer(commande: string, args: Record<string, unknown>): Promise<string | null>;
}

declare global {
  interface Window {
    __ZERPAL_HOTE__?: PontHote;
  }
}

function pont(): PontHote | undefined {
  return typeof window === 'undefined' ? undefined : window.__ZERPAL_HOTE__;
}

export function hoteDisponible(): boolean {
  return pont() !== undefined;
}

/**
 * Runs a host command and reads its answer into the command's result type. Rejects with an Error
 * whose message is the host's French error text (or says that the answer could not be read).
 */
export async function invoquer<K extends NomCommande>(commande: K, args: ArgsCommande<K>): Promise<ResultatCommande<K>> {
  const p = pont();
  if (!p) throw new Error('Hôte de bureau indisponible');
  let reponse: string | null;
  try {
    reponse = await p.invoquer(commande, args);
  } catch (e) {
    throw new Error(texteErreur(e));
  }
  return LECTEURS[commande](reponse) as ResultatCommande<K>;
}

/** The bridge as the services receive it, so that tests hand them an in-memory host. */
export interface AdaptateurHote {
  disponible: () => boolean;
  invoquer: typeof invoquer;
}

export const hoteReel: AdaptateurHote = { disponible: hoteDisponible, invoquer };

export function texteErreur(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (typeof e === 'string') return e;
  return String(e);
}
