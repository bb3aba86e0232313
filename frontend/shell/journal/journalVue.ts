// How journal entries and the integrity check read on the journal screen.

import type { EntreeJournal, ResultatVerification } from '../../security/journal';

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

/** "Vérification en cours : 5 000 / 100 000 entrées…" while a long chain is checked. */
export function texteProgression(verifiees: number, total: number): string {
  const nombre = (n: number) => n.toLocaleString('fr-FR').replace(/\u202f|\u00a0/g, ' ');
  return `Vérification en cours : ${nombre(verifiees)} / ${nombre(total)} entrées…`;
}
