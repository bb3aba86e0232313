// A team device's conflicts with the main device: a change refused as stale is merged field by
// field when it can be (three-way, from the record the edit started from), and otherwise goes to
// the conflict dialog; the dialog's choice is then sent, queued or dropped.

import { nouvelUuid } from '../../commun/uuid';
import type { Fiche as FicheModule } from '../../modules/types';
import type { ConflitEnAttente } from '../conflitEnAttente';
import { ficheFusionneeAEnvoyer, fusionnerChamps, messageFusion, versionsAChoisir } from '../fusion';
import { memeContenu, versionOuUn } from '../paquets';
import { classerReponse, retirerUpsertsDuConflit } from '../regles';
import type { ConflitWifi } from './conflitsReportes';
import { envoyer, horodatage, type AppareilEquipe } from './etatAppareil';
import type { MutationEnFile, UpsertEnFile } from './fileAttente';
import { texte, type Fiche } from './lan';
import { MESSAGES, messageAttente, motifFinSession, motifRefus } from './messagesEquipe';

/** What became of a refused change once this device tried to merge it. */
export type IssueFusion =
  | { issue: 'accepte'; message: string; record?: Fiche }
  | { issue: 'en_file'; message: string }
  | { issue: 'conflit'; conflit: ConflitWifi }
  | { issue: 'session_finie' }
  | { issue: 'refus'; message: string };

/** Rounds of merging against a main device that keeps changing the record before the dialog is used. */
const ESSAIS_FUSION = 3;

const conflitDe = (m: UpsertEnFile, current: Fiche): ConflitWifi => ({ table: m.table, id: texte(m.record.id), local: m.record, distant: current, source: 'wifi' });

/**
 * A change the main device refused as stale (409, its record `current`). When the edit's
 * starting record is known and the two sides changed different fields, both sets of changes are
 * merged and sent again without asking (one line says so); fields changed on both sides go to the
 * dialog, over versions that each keep the other fields' changes. A merged change that finds no
 * answer is queued like any other.
 */
export async function fusionnerOuDemander(
  appareil: AppareilEquipe, m: UpsertEnFile, current: Fiche, compte = appareil.identifiantCourant(),
): Promise<IssueFusion> {
  let envoi = m;
  let distant = current;
  for (let essai = 0; essai < ESSAIS_FUSION && envoi.base; essai++) {
    const f = fusionnerChamps(envoi.table, envoi.base, envoi.record, distant);
    if (f.enConflit.length > 0) {
      const versions = versionsAChoisir(envoi.table, f, envoi.record);
      return {
        issue: 'conflit',
        conflit: { table: envoi.table, id: texte(envoi.record.id), local: versions.local, distant: versions.distant, source: 'wifi', principal: distant },
      };
    }
    // Nothing of this edit differs from what the main device holds: there is nothing to send.
    if (f.champsLocaux.length === 0) return { issue: 'accepte', message: '', record: distant };
    const maintenant = horodatage(appareil);
    const op = nouvelUuid();
    const suivant: UpsertEnFile = {
      op_uuid: op, type: 'upsert', table: envoi.table, record: ficheFusionneeAEnvoyer(f.fiche, distant, op, maintenant),
      base_version: typeof distant.version_enregistrement === 'number' ? distant.version_enregistrement : 1,
      base: distant, cree_le: maintenant, ...(compte ? { compte } : {}),
    };
    const message = messageFusion(envoi.table, f);
    const r = await envoyer(appareil, suivant, false);
    const issue = classerReponse(r, true);
    if (issue === 'accepte') return { issue: 'accepte', message, record: r?.corps?.record ?? suivant.record };
    if (issue === 'session_finie') {
      appareil.terminerSession(motifFinSession(r));
      return { issue: 'session_finie' };
    }
    if (issue === 'refus') return { issue: 'refus', message: motifRefus(r) };
    if (issue === 'sans_reponse' || issue === 'plus_tard') {
      if (issue === 'sans_reponse') appareil.definirEnLigne(false);
      const stockee = appareil.file.ajouter(suivant, appareil.identifiantCourant());
      return { issue: 'en_file', message: `${message} ${messageAttente(issue, stockee)}` };
    }
    envoi = suivant;
    distant = r!.corps!.current!;
  }
  return { issue: 'conflit', conflit: conflitDe(envoi, distant) };
}

/**
 * The dialog's choice on a Wi-Fi conflict. Nothing is written locally. "Garder ma version
 * locale" sends the local record with `force`; the conflict stays stored until that is accepted
 * or queued: an ended session (401) keeps it for the account's next login, a server that cannot
 * take it now (no answer, busy, failing) gets it through the queue, and a refusal on a rule
 * drops it with the server's reason.
 */
export async function choisirConflit(appareil: AppareilEquipe, conflit: ConflitEnAttente, choix: 'local' | 'distant'): Promise<{ message: string }> {
  const moi = (): string => appareil.identifiantCourant();
  let garder: string | undefined;
  let message = '';
  const principal = (conflit as ConflitWifi).principal;
  if (choix === 'distant' && principal && !memeContenu(conflit.distant as FicheModule, principal as FicheModule)) {
    // The main device's values for the disputed fields, with this side's other changes: those
    // changes are still to send, as an ordinary edit of the main device's record (a new refusal
    // is merged or asked again like any other).
    appareil.conflits.oublier(conflit.table, conflit.id);
    appareil.file.remplacerDuCompte(retirerUpsertsDuConflit(appareil.file.duCompte(moi()), conflit.table, conflit.id), moi());
    const op = nouvelUuid();
    const r = await appareil.envoyerMutation({
      type: 'upsert', table: conflit.table, base_version: versionOuUn(principal), base: principal as FicheModule,
      fiche: ficheFusionneeAEnvoyer(conflit.distant, principal, op, horodatage(appareil)) as FicheModule,
    });
    if (r.statut === 'refuse' && appareil.get().compte) appareil.maj({ avis: MESSAGES.refusEnAttente(r.message ?? MESSAGES.refus) });
    return { message: '' };
  }
  if (choix === 'local') {
    const op = nouvelUuid();
    // The record travels under the operation's id, like every change this device sends.
    const m: MutationEnFile = {
      op_uuid: op, type: 'upsert', table: conflit.table, record: { ...conflit.local, op_uuid: op }, cree_le: horodatage(appareil),
      base_version: versionOuUn(principal ?? conflit.distant),
    };
    const r = await envoyer(appareil, m, true);
    const issue = classerReponse(r, true);
    if (issue === 'session_finie') {
      appareil.terminerSession(motifFinSession(r));
      return { message: '' };
    }
    if (issue === 'conflit') {
      // The main device moved again meanwhile: the same choice is offered on its newest record.
      appareil.conflits.oublier(conflit.table, conflit.id);
      appareil.conflits.retirerDuDialogue(conflit);
      appareil.conflits.ajouter([{ ...conflit, distant: r!.corps!.current! }]);
      return { message: '' };
    }
    if (issue === 'sans_reponse' || issue === 'plus_tard') {
      if (issue === 'sans_reponse') appareil.definirEnLigne(false);
      appareil.file.ajouter(m, moi());
      garder = m.op_uuid;
    }
    if (issue === 'refus') {
      message = MESSAGES.refusEnAttente(motifRefus(r));
      appareil.maj({ avis: message });
    }
  }
  appareil.file.remplacerDuCompte(retirerUpsertsDuConflit(appareil.file.duCompte(moi()), conflit.table, conflit.id, garder), moi());
  appareil.conflits.oublier(conflit.table, conflit.id);
  await appareil.rafraichir();
  return { message };
}
