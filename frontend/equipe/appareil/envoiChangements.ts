// A team device's changes on their way to the main device: the module screen's sender, which
// queues what finds no answer, and the replay of the queue in order.

import { nouvelUuid } from '../../commun/uuid';
import type { Fiche as FicheModule } from '../../modules/types';
import type { Changement, ReponseChangement } from '../changement';
import { classerReponse, resteApresRejeu } from '../regles';
import type { ConflitWifi } from './conflitsReportes';
import { fusionnerOuDemander } from './conflitsWifi';
import { envoyer, horodatage, type AppareilEquipe } from './etatAppareil';
import { fileDuCompte, type MutationEnFile } from './fileAttente';
import { texte, type Fiche } from './lan';
import { MESSAGES, messageAttente, motifFinSession, motifRefus } from './messagesEquipe';

/** The change as it waits and travels; an upsert keeps the op_uuid its record carries. */
function mutationDe(c: Changement, cree_le: string): MutationEnFile {
  if (c.type === 'delete') return { op_uuid: nouvelUuid(), type: 'delete', table: c.table, id: c.id, cree_le };
  return {
    op_uuid: texte(c.fiche.op_uuid) || nouvelUuid(), type: 'upsert', table: c.table, record: c.fiche, cree_le,
    ...(c.base_version > 0 ? { base_version: c.base_version } : {}),
    ...(c.base && c.base_version > 0 ? { base: c.base as Fiche } : {}),
  };
}

/** The main device has the change: read its data now, and once more when it has merged it. */
function apresAcceptation(appareil: AppareilEquipe): void {
  appareil.definirEnLigne(true);
  void appareil.rafraichir();
  appareil.relireApresFusion();
}

/** The module screen's change sender. */
export async function envoyerMutation(appareil: AppareilEquipe, c: Changement): Promise<ReponseChangement> {
  if (!appareil.get().jeton) return { statut: 'refuse', message: MESSAGES.sessionInactive };
  const m = mutationDe(c, horodatage(appareil));
  const r = await envoyer(appareil, m, false);
  const issue = classerReponse(r, m.type === 'upsert');
  if (issue === 'session_finie') {
    const message = motifFinSession(r);
    appareil.terminerSession(message);
    return { statut: 'refuse', message };
  }
  if (issue === 'sans_reponse' || issue === 'plus_tard') {
    if (issue === 'sans_reponse') appareil.definirEnLigne(false);
    const stockee = appareil.file.ajouter(m, appareil.identifiantCourant());
    return { statut: 'hors_ligne', message: messageAttente(issue, stockee) };
  }
  if (issue === 'conflit' && m.type === 'upsert') {
    const f = await fusionnerOuDemander(appareil, m, r!.corps!.current!);
    switch (f.issue) {
      case 'accepte':
        apresAcceptation(appareil);
        return { statut: 'accepte', message: f.message || undefined, fiche: f.record as FicheModule | undefined };
      case 'en_file':
        return { statut: 'hors_ligne', message: f.message };
      case 'session_finie':
        return { statut: 'refuse', message: appareil.get().message };
      case 'refus':
        return { statut: 'refuse', message: f.message };
      default:
        appareil.conflits.ajouter([f.conflit]);
        return { statut: 'conflit', message: MESSAGES.conflit, current: f.conflit.distant as FicheModule };
    }
  }
  if (issue === 'accepte') {
    apresAcceptation(appareil);
    return { statut: 'accepte', fiche: (r?.corps?.record ?? (m.type === 'upsert' ? m.record : undefined)) as FicheModule | undefined };
  }
  return { statut: 'refuse', message: motifRefus(r) };
}

/**
 * Sends the queue in order. What found no answer, or a "try later" reply, stays with everything
 * after it (a later change may build on it); a change refused on a rule leaves the queue and its
 * reason is shown in the status band.
 */
export async function rejouer(appareil: AppareilEquipe): Promise<void> {
  // The account the replay started under: the session may end while it waits.
  const moi = appareil.identifiantCourant();
  const file = appareil.file.duCompte(moi);
  if (file.length === 0 || !appareil.get().jeton) return;
  let arret: number | null = null;
  const conflits: ConflitWifi[] = [];
  const refus: string[] = [];
  for (let i = 0; i < file.length; i++) {
    const m = file[i];
    const r = await envoyer(appareil, m, false);
    const issue = classerReponse(r, m.type === 'upsert');
    if (issue === 'session_finie') {
      appareil.terminerSession(motifFinSession(r));
      return;
    }
    if (issue === 'sans_reponse' || issue === 'plus_tard') {
      if (issue === 'sans_reponse') appareil.definirEnLigne(false);
      arret = i;
      break;
    }
    if (issue === 'conflit' && m.type === 'upsert') {
      const f = await fusionnerOuDemander(appareil, m, r!.corps!.current!, moi);
      if (f.issue === 'session_finie') return;
      if (f.issue === 'conflit') conflits.push(f.conflit);
      if (f.issue === 'refus') refus.push(f.message);
    }
    if (issue === 'refus') refus.push(motifRefus(r));
  }
  // Only what this replay sent leaves the queue: a change queued meanwhile stays.
  const reste = resteApresRejeu(file, arret);
  const ajoutees = fileDuCompte(appareil.file.toute(), moi).filter((m) => !file.some((f) => f.op_uuid === m.op_uuid));
  appareil.file.remplacerDuCompte([...reste, ...ajoutees], moi);
  if (refus.length) appareil.maj({ avis: MESSAGES.refusEnAttente(refus.join(' ; ')) });
  appareil.conflits.ajouter(conflits);
  if (arret === null) await appareil.rafraichir();
}
