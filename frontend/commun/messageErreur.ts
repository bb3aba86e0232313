// A failure as a French sentence for a screen's message line: what could not be done, then the
// error's own words when it has some.

export function messageErreur(prefixe: string, erreur: unknown): string {
  const detail = erreur instanceof Error ? erreur.message : String(erreur ?? '');
  return detail ? `${prefixe} : ${detail}` : prefixe;
}
