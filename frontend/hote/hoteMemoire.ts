// An in-memory desktop host for tests: installed where the real host injects its bridge, it
// records every call and answers with the text a handler gives (or fails with the text it throws),
// as the real bridge does. Commands without a handler answer nothing.

import type { ArgsCommande, NomCommande } from './commandes';
import type { PontHote } from './pont';

export type Gestionnaire<K extends NomCommande> = (args: ArgsCommande<K>) => string | null | Promise<string | null>;
export type Gestionnaires = { [K in NomCommande]?: Gestionnaire<K> };

export interface AppelHote {
  commande: string;
  args: Record<string, unknown>;
}

export class HoteMemoire implements PontHote {
  readonly appels: AppelHote[] = [];
  private readonly gestionnaires: Gestionnaires;

  constructor(gestionnaires: Gestionnaires = {}) {
    this.gestionnaires = { ...gestionnaires };
  }

  repondre<K extends NomCommande>(commande: K, gestionnaire: Gestionnaire<K>): this {
    (this.gestionnaires as Record<string, unknown>)[commande] = gestionnaire;
    return this;
  }

  /** The calls made to one command, with their arguments, oldest first. */
  appelsDe<K extends NomCommande>(commande: K): ArgsCommande<K>[] {
    return this.appels.filter((a) => a.commande === commande).map((a) => a.args as ArgsCommande<K>);
  }

  async invoquer(commande: string, args: Record<string, unknown>): Promise<string | null> {
    this.appels.push({ commande, args });
    const g = (this.gestionnaires as Record<string, ((a: unknown) => string | null | Promise<string | null>) | undefined>)[commande];
    return g ? await g(args) : null;
  }
}

/** Puts an in-memory host in place of the desktop's bridge; `desinstallerHote` takes it away. */
export function installerHoteMemoire(gestionnaires: Gestionnaires = {}): HoteMemoire {
  const hote = new HoteMemoire(gestionnaires);
  window.__ZERPAL_HOTE__ = hote;
  return hote;
}

export function desinstallerHote(): void {
  delete window.__ZERPAL_HOTE__;
}
