// The desktop host's command bridge. The host injects `window.__ZERPAL_HOTE__` before any script
// runs; its presence is how the front end knows it runs in the desktop window of the main device.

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

/** Resolves with the text the command answers (null for commands that answer nothing);
 *  rejects with an Error whose message is the host's French error text. */
export async function invoquer(commande: string, args: Record<string, unknown> = {}): Promise<string | null> {
  const p = pont();
  if (!p) throw new Error('Hôte de bureau indisponible');
  try {
    return await p.invoquer(commande, args);
  } catch (e) {
    throw new Error(texteErreur(e));
  }
}

export function texteErreur(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (typeof e === 'string') return e;
  return String(e);
}
