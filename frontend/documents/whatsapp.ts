// WhatsApp: the click-to-chat link with a prepared text, its opener, and the record summary a
// module sheet shares. The application never sends anything itself: the user presses
// "Envoyer" in WhatsApp.

import { PREFIXE_WHATSAPP, SUPPORT_TELEPHONE_CHIFFRES } from '../constantes';
import { ouvrirLienExterne } from '../host/liens';
import type { DefinitionModule, ValeursFiche } from '../modules/types';
import { enTexte } from '../modules/valeurs';
import { estChampMonetaire, formaterMontant } from './montants';

/** The digits of a number; the support number when nothing is left. */
export function chiffresDestinataire(numero?: string | null): string {
  const chiffres = (numero ?? '').replace(/\D/g, '');
  return chiffres !== '' ? chiffres : SUPPORT_TELEPHONE_CHIFFRES;
}

/** The click-to-chat address: prefix, destination digits, "?text=" and the percent-encoded text. */
export function lienWhatsApp(texte: string, numero?: string | null): string {
  return `${PREFIXE_WHATSAPP}${chiffresDestinataire(numero)}?text=${encodeURIComponent(texte)}`;
}

/**
 * Opens WhatsApp with the text: through the desktop host first, else in a new window without
 * opener or referrer. Reports nothing: the caller shows its own message.
 */
export async function ouvrirWhatsApp(texte: string, numero?: string | null): Promise<void> {
  await ouvrirLienExterne(lienWhatsApp(texte, numero));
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
