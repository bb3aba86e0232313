// How journal entries and the integrity check read on the journal screen.

import type { EntreeJournal, ResultatVerification } from '../../stockage/journal';

export interface LigneJournal {
  id: string;
  horodatage: string;
  utilisateur: string;
  action: string;
  cible: string;
  empreinte: string;
}

/** "2026-12-01T02:05:12.344Z" reads "2026-12-01 02:05:12"; the digest is cut to 12 characters. */
export function ligneJournal(e: EntreeJournal): LigneJournal {
  return {
    id: e.id,
    horodatage: String(e.horodatage ?? '').replace('T', ' ').slice(0, 19),
    utilisateur: e.utilisateur,
    action: e.action,
    cible: e.cible,
    empreinte: String(e.hash_courant ?? '').slice(0, 12),
  };
}

export function texteVerification(r: ResultatVerification): string {
  return r.intact ? `Chaîne SHA-256 intacte (${r.total} entrées).` : `Anomalie détectée à l'index ${r.anomalieIndex}.`;
}

/** Numbers as French writes them; made once, as `toLocaleString` would make it again at each call. */
const formatNombre = new Intl.NumberFormat('fr-FR');

/** "Vérification en cours : 5 000 / 100 000 entrées…" while a long chain is checked. */
export function texteProgression(verifiees: number, total: number): string {
  const nombre = (n: number) => formatNombre.format(n).replace(/\u202f|\u00a0/g, ' ');
  return `Vérification en cours : ${nombre(verifiees)} / ${nombre(total)} entrées…`;
}

/** The screen redraws its progress at most this often: a check reports every slice of 250 entries. */
export const INTERVALLE_PROGRESSION_MS = 100;

/**
 * Progress callback for a check that passes on to `afficher` the first report, the last (all
 * entries checked) and, in between, one at most every `intervalle` milliseconds.
 */
export function progressionEspacee(
  afficher: (verifiees: number, total: number) => void,
  intervalle: number = INTERVALLE_PROGRESSION_MS,
  maintenant: () => number = () => performance.now(),
): (verifiees: number, total: number) => void {
  let derniere = -Infinity;
  return (verifiees, total) => {
    const t = maintenant();
    if (verifiees > 0 && verifiees < total && t - derniere < intervalle) return;
    derniere = t;
    afficher(verifiees, total);
  };
}
