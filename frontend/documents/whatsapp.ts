// WhatsApp: the click-to-chat link with a prepared text, its opener, and the record summary a
// module sheet shares. The application never sends anything itself: the user presses
// "Envoyer" in WhatsApp. A record's summary holds the studio's clients' data: it goes to the
// record's own number, or to no number at all (WhatsApp then asks for the contact), never to
// the maker's support line, which is only for help, about and certificates.

import { PREFIXE_WHATSAPP, SUPPORT_TELEPHONE_CHIFFRES } from '../commun/constantes';
import { hoteDisponible, invoquer, texteErreur } from '../hote/pont';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../modules/types';
import { enTexte } from '../modules/valeurs';
import { estChampMonetaire } from '../modules/registre';
import { formaterMontant } from './montants';

export const MESSAGE_WHATSAPP = 'WhatsApp ouvert avec le récapitulatif de la fiche.';
export const PREFIXE_ECHEC_WHATSAPP = 'Ouverture de WhatsApp impossible : ';

export interface ResultatWhatsApp {
  ok: boolean;
  /** Set on failure: what failed, in French. */
  message?: string;
}

/** The digits of a number (a plus sign, spaces and dashes dropped); empty when none is left. */
export function chiffresNumero(numero?: string | null): string {
  return (numero ?? '').replace(/\D/g, '');
}

/**
 * The click-to-chat address: prefix, destination digits, "?text=" and the percent-encoded
 * text. Without digits the address names no one ("https://wa.me/?text=…") and WhatsApp asks
 * the user to choose the contact.
 */
export function lienWhatsApp(texte: string, numero?: string | null): string {
  return `${PREFIXE_WHATSAPP}${chiffresNumero(numero)}?text=${encodeURIComponent(texte)}`;
}

/** A message to the maker's support line (help, about, certificates). */
export function lienWhatsAppSupport(texte: string): string {
  return lienWhatsApp(texte, SUPPORT_TELEPHONE_CHIFFRES);
}

/**
 * Opens the link: through the desktop host first, else in a new window without opener or
 * referrer. A host that cannot open it is a failure the caller reports, even though a new
 * window is still tried (the desktop window refuses new windows, so nothing opens there).
 */
export async function ouvrirWhatsApp(texte: string, numero?: string | null): Promise<ResultatWhatsApp> {
  const lien = lienWhatsApp(texte, numero);
  let erreurHote: string | null = null;
  if (hoteDisponible()) {
    try {
      await invoquer('ouvrir_url_externe', { url: lien });
      return { ok: true };
    } catch (e) {
      erreurHote = texteErreur(e);
    }
  }
  try {
    window.open(lien, '_blank', 'noopener,noreferrer');
  } catch (e) {
    return { ok: false, message: PREFIXE_ECHEC_WHATSAPP + (erreurHote ?? texteErreur(e)) };
  }
  return erreurHote === null ? { ok: true } : { ok: false, message: PREFIXE_ECHEC_WHATSAPP + erreurHote };
}

/** The record's own WhatsApp field, else its telephone field: a text field so named by its key. */
export function champNumeroFiche(module: Pick<DefinitionModule, 'champs'>): DefinitionChamp | undefined {
  const textes = module.champs.filter((c) => c.type === 'texte');
  return textes.find((c) => /whatsapp/i.test(c.cle)) ?? textes.find((c) => /telephone|tel/i.test(c.cle));
}

/** The digits of the record's own number; empty when its module has none or it is not filled. */
export function numeroDeFiche(module: Pick<DefinitionModule, 'champs'>, fiche: ValeursFiche): string {
  const champ = champNumeroFiche(module);
  return champ ? chiffresNumero(enTexte(fiche[champ.cle])) : '';
}

/**
 * The summary of one record: "*<organisation> — <record noun>*", then "- <label> : <value>" for
 * every filled field in form order, amounts in the money format.
 */
export function recapitulatifFiche(
  module: Pick<DefinitionModule, 'objetCentral' | 'champs'>,
  fiche: ValeursFiche,
  nomOrganisme: string,
  devise: string,
): string {
  const lignes = [`*${nomOrganisme} — ${module.objetCentral}*`];
  for (const champ of module.champs) {
    const valeur = enTexte(fiche[champ.cle]).trim();
    if (valeur === '') continue;
    const texte = estChampMonetaire(champ.cle, champ.type) ? formaterMontant(fiche[champ.cle], devise) : valeur;
    lignes.push(`- ${champ.libelle} : ${texte}`);
  }
  return lignes.join('\n');
}

/**
 * Shares a record's summary with the record's own number (no number when it has none) and
 * answers the message the screen shows: "WhatsApp ouvert…" or what failed.
 */
export async function partagerFicheWhatsApp(
  module: Pick<DefinitionModule, 'objetCentral' | 'champs'>,
  fiche: ValeursFiche,
  nomOrganisme: string,
  devise: string,
): Promise<Required<ResultatWhatsApp>> {
  const r = await ouvrirWhatsApp(recapitulatifFiche(module, fiche, nomOrganisme, devise), numeroDeFiche(module, fiche));
  return r.ok ? { ok: true, message: MESSAGE_WHATSAPP } : { ok: false, message: r.message ?? PREFIXE_ECHEC_WHATSAPP };
}

/**
 * Sends a collaborator's invitation text to their WhatsApp number; without a number, to no
 * one in particular (WhatsApp asks for the contact), never to the support line.
 */
export function envoyerInvitationWhatsApp(texte: string, numero?: string | null): Promise<ResultatWhatsApp> {
  return ouvrirWhatsApp(texte, numero);
}
