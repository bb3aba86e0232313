// The answer of `etat_pare_feu`: what the desktop host could read of the machine's firewall for the
// team port. Each member is null when it could not be read; `lu` is false where no firewall is
// read at all (any system but Windows).

export type ProfilReseau = 'domaine' | 'prive' | 'public';

export interface EtatPareFeu {
  lu: boolean;
  /** The network profiles in use. */
  profils: ProfilReseau[] | null;
  /** The firewall is on for a profile in use. */
  actif: boolean | null;
  /** "Block all incoming connections" is set for a profile in use. */
  toutBloque: boolean | null;
  /** An inbound rule allows this program on the port, on a profile in use. */
  regleAutorise: boolean | null;
  /** Such a rule exists, but only for profiles not in use (a private-only rule on a public network). */
  regleAutreProfil: boolean | null;
  /** An inbound rule blocks this program on a profile in use (it wins over any allowing one). */
  regleBloque: boolean | null;
  /** What could not be read, in French; empty when everything was. */
  erreur: string;
}

const PROFILS: readonly ProfilReseau[] = ['domaine', 'prive', 'public'];
const booleen = (v: unknown): boolean | null => (typeof v === 'boolean' ? v : null);

export function lireEtatPareFeu(brut: Record<string, unknown>): EtatPareFeu {
  return {
    lu: brut.lu === true,
    profils: Array.isArray(brut.profils)
      ? brut.profils.filter((p): p is ProfilReseau => PROFILS.includes(p as ProfilReseau))
      : null,
    actif: booleen(brut.actif),
    toutBloque: booleen(brut.toutBloque),
    regleAutorise: booleen(brut.regleAutorise),
    regleAutreProfil: booleen(brut.regleAutreProfil),
    regleBloque: booleen(brut.regleBloque),
    erreur: typeof brut.erreur === 'string' ? brut.erreur : '',
  };
}
