// What the form shows around each input, derived from the field's full label: the short
// label, the hint, the placeholder and the label's tooltip.

import { TELEPHONE_EXEMPLE } from '../../commun/constantes';
import type { DefinitionChamp } from '../../modules/types';

const LONGUEUR_COUPE = 24;
const LONGUEUR_MAX = 22;
const MOTS_VIDES_FINAUX = new Set(['de', 'du', 'des', 'la', 'le', 'les', "d'", "l'", 'et', 'ou', 'en', 'à', 'pour']);
const CODES_DEVISE = /^\s*(?:fcfa|xaf|xof|cdf|usd|eur|f\s*cfa)\s*$/i;
const DEVISE_ENTRE_PARENTHESES = /\s*\(\s*(?:fcfa|xaf|xof|cdf|usd|eur|f\s+cfa)\s*\)/gi;
const DEVISE_NOMMEE = /fcfa|xaf|xof|cdf|f\s+cfa/i;

const capitaliser = (t: string) => (t === '' ? t : t[0].toLocaleUpperCase('fr') + t.slice(1));

/** True when a telephone keypad suits the field. */
export function estChampTelephone(champ: DefinitionChamp): boolean {
  return champ.type === 'texte' && /telephone|tel|whatsapp/i.test(champ.cle);
}

/** True when the form label ends with the currency (amount fields, and computed amounts). */
export function libelleMonetaire(champ: DefinitionChamp): boolean {
  if (champ.type === 'montant') return true;
  if (champ.type !== 'calcule') return false;
  const cle = champ.cle.toLowerCase();
  const motsMontant = ['montant', 'solde', 'total', 'part_', 'reste', 'arriere', 'avance', 'cout', 'prix'];
  const exclus = ['moyenne', 'pct', 'pourcent'];
  if (motsMontant.some((m) => cle.includes(m)) && !exclus.some((m) => cle.includes(m))) return true;
  return DEVISE_NOMMEE.test(champ.libelle);
}

/** Keeps whole words up to 22 characters, without a dangling "de", "du", "et"… at the end. */
function raccourcir(texte: string): string {
  const mots = texte.split(' ');
  const gardes: string[] = [];
  let longueur = 0;
  for (const mot of mots) {
    const suivante = longueur === 0 ? mot.length : longueur + 1 + mot.length;
    if (suivante > LONGUEUR_MAX) break;
    gardes.push(mot);
    longueur = suivante;
  }
  while (gardes.length > 0 && MOTS_VIDES_FINAUX.has(gardes[gardes.length - 1].toLowerCase())) gardes.pop();
  const resultat = gardes.join(' ');
  return resultat.length >= 5 ? resultat : texte;
}

/**
 * The short label shown above an input, without " *": parenthesised parts removed, "Nombre de"
 * → "Nb", "Référence (du, de la, d')" → "Réf.", cut at the first comma, semicolon or colon when
 * long, at most 22 characters of whole words; amounts end with the currency in parentheses.
 */
export function libelleCourt(champ: DefinitionChamp, devise: string): string {
  const sansDevise = champ.libelle.trim().replace(DEVISE_ENTRE_PARENTHESES, '');
  let texte = sansDevise
    .replace(/\s*\([^)]*\)/g, '')
    .replace(/nombre de /gi, 'Nb ')
    .replace(/r[ée]f[ée]rence (?:du |de la |d['’])?/gi, 'Réf. ')
    .replace(/ {2,}/g, ' ');
  if (texte.length > LONGUEUR_COUPE) {
    const coupe = texte.search(/[,;:]/);
    if (coupe >= 0) texte = texte.slice(0, coupe);
  }
  texte = capitaliser(texte.trim());
  if (texte.length > LONGUEUR_MAX) texte = raccourcir(texte);
  if (texte === '') texte = sansDevise.trim();
  return libelleMonetaire(champ) ? `${texte} (${devise})` : texte;
}

/** The short label without the currency suffix, for placeholders and default hints. */
function libelleSansDevise(champ: DefinitionChamp, devise: string): string {
  const court = libelleCourt(champ, devise);
  const suffixe = ` (${devise})`;
  return libelleMonetaire(champ) && court.endsWith(suffixe) ? court.slice(0, -suffixe.length) : court;
}

/** The hint under an input: the label's first parenthesised text, else a default by type. */
export function indiceChamp(champ: DefinitionChamp, devise: string): string {
  const source = /\(([^)]*)\)/.exec(champ.libelle.trim())?.[1]?.trim() ?? '';
  if (source !== '' && !CODES_DEVISE.test(source) && source.toLowerCase() !== 'auto') return capitaliser(source);
  switch (champ.type) {
    case 'montant':
      return 'Chiffres uniquement (espaces auto)';
    case 'calcule':
      return 'Calcul automatique en temps réel';
    case 'select':
    case 'statut':
      return 'Choisir une option';
    case 'textarea':
      return 'Notes facultatives';
    default:
      return `Renseigner : ${libelleSansDevise(champ, devise).toLowerCase()}`;
  }
}

export function placeholderChamp(champ: DefinitionChamp, devise: string): string {
  if (champ.type === 'montant') return 'Ex. 25 000';
  if (champ.type === 'entier') return 'Ex. 1';
  if (champ.type === 'date') return 'JJ/MM/AAAA';
  if (champ.type === 'textarea') return 'Précisions ou notes (facultatif)';
  if (estChampTelephone(champ)) return TELEPHONE_EXEMPLE;
  return `Saisir ${libelleSansDevise(champ, devise).toLowerCase()}`;
}

/** Tooltip of the label: the full label, " — ", the hint. */
export function infobulleChamp(champ: DefinitionChamp, devise: string): string {
  return `${champ.libelle.trim()} — ${indiceChamp(champ, devise)}`;
}
