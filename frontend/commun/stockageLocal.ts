// The one door to the browser's local and per-tab session storage. Private modes, a full quota or
// a disabled storage make the browser throw on access; here a failed read is "nothing stored" and a
// failed write is skipped, so no preference, draft or marker can break a screen.

/** The part of the Storage interface the application uses; tests pass `stockageMemoire()`. */
export type Stockage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** Wraps a storage found lazily (touching `localStorage` itself may throw) so that no call throws. */
export function stockageTolerant(source: () => Stockage | null | undefined): Stockage {
  const cible = (): Stockage | null => {
    try {
      return source() ?? null;
    } catch {
      return null;
    }
  };
  return {
    getItem(cle) {
      try {
        return cible()?.getItem(cle) ?? null;
      } catch {
        return null;
      }
    },
    setItem(cle, valeur) {
      try {
        cible()?.setItem(cle, valeur);
      } catch {
        /* not persistent, the page goes on with what it has in memory */
      }
    },
    removeItem(cle) {
      try {
        cible()?.removeItem(cle);
      } catch {
        /* nothing to remove */
      }
    },
  };
}

const local = stockageTolerant(() => globalThis.localStorage);
const session = stockageTolerant(() => globalThis.sessionStorage);

/** Persistent storage of this browser (preferences, drafts, the team device's offline queue). */
export function stockageLocal(): Stockage {
  return local;
}

/** Per-tab storage: survives a reload of the tab, dies with it (session marker, team device's token). */
export function stockageSession(): Stockage {
  return session;
}

/** The JSON value under `cle`: undefined when nothing is stored, null when the text is not JSON. */
export function lireJson(stockage: Stockage | null, cle: string): unknown {
  let texte: string | null;
  try {
    texte = stockage?.getItem(cle) ?? null;
  } catch {
    return undefined;
  }
  if (texte === null) return undefined;
  try {
    return JSON.parse(texte) as unknown;
  } catch {
    return null;
  }
}

/**
 * Writes a text and tells whether it is really stored: the tolerant storage skips a failed write
 * in silence, so the value is read back. Callers that must not lose what they write (the team
 * device's queue) keep it in memory when this answers false, and say so.
 */
export function ecrireVerifie(stockage: Stockage, cle: string, texte: string): boolean {
  try {
    stockage.setItem(cle, texte);
    return stockage.getItem(cle) === texte;
  } catch {
    return false;
  }
}

export { stockageMemoire } from './stockageMemoire';
