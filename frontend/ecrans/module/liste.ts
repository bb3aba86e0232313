// What the module list shows beside its records: the sort a header click gives, the count line,
// badge colours, the three phone columns with their short headers, record titles and phone
// totals. Pure functions; the list's own rules (search, filter, sort) are the list module's.

import { champEstMonetaire, champParCle } from '../../modules/registre';
import type { DefinitionChamp, DefinitionModule, ValeursFiche } from '../../modules/types';
import { enNombre, enTexte } from '../../modules/valeurs';
import type { EtatListe } from '../../liste';

/** A click on a header: a new column sorts ascending, the current one reverses. */
export function triApresClic(etat: EtatListe, cle: string): Pick<EtatListe, 'triColonne' | 'triSens'> {
  if (etat.triColonne === cle) return { triColonne: cle, triSens: etat.triSens === 'asc' ? 'desc' : 'asc' };
  return { triColonne: cle, triSens: 'asc' };
}

/** "<n> élément" / "<n> éléments", " (exemples)", " · Lecture seule". */
export function texteCompte(visibles: readonly ValeursFiche[], peutEcrire: boolean): string {
  const n = visibles.length;
  let texte = `${n} ${n > 1 ? 'éléments' : 'élément'}`;
  if (n > 0 && visibles.every((f) => f.est_exemple === true)) texte += ' (exemples)';
  if (!peutEcrire) texte += ' · Lecture seule';
  return texte;
}

export type CouleurBadge = 'vert' | 'orange' | 'rouge' | 'gris' | 'bleu';

/** Colour of a status badge, from words in the status text. */
export function couleurBadge(statut: string): CouleurBadge {
  const s = statut.toLowerCase();
  const contient = (mots: readonly string[]) => mots.some((m) => s.includes(m));
  if (contient(['pay', 'valid', 'term', 'actif', 'service', 'confirm'])) return 'vert';
  if (contient(['attent', 'cours', 'bas', 'planif', 'garage', 'suivi'])) return 'orange';
  if (contient(['annul', 'rejet', 'retard', 'suspend'])) return 'rouge';
  if (contient(['archiv'])) return 'gris';
  return 'bleu';
}

/** The label without parenthesised parts, shortened for a phone column header. */
export function enteteCourt(libelle: string): string {
  const texte = libelle.replace(/\s*\([^)]*\)/g, '').trim();
  if (/^n°/i.test(texte) || /^num[eé]ro(?![\p{L}\p{N}])/iu.test(texte)) return 'Réf.';
  if (texte.startsWith('Date')) return 'Date';
  if (texte.startsWith('Statut')) return 'Statut';
  if (texte.startsWith('Montant')) return 'Montant';
  if (texte.length <= 13) return texte;
  const premierMot = texte.split(/\s+/)[0];
  if (premierMot.length >= 4 && premierMot.length <= 13) return premierMot;
  return texte.slice(0, 12);
}

export type AlignementColonne = 'left' | 'center' | 'right';

export interface ColonneTelephone {
  cle: string;
  entete: string;
  alignement: AlignementColonne;
  monetaire: boolean;
  champ: DefinitionChamp | undefined;
}

/**
 * The three phone columns: the reference column, then ordinary columns, the first amount
 * column after the first (it takes the last ordinary place when none is free), and the status
 * column last.
 */
export function colonnesTelephone(module: DefinitionModule): ColonneTelephone[] {
  const colonnes = module.colonnes;
  const champ = (cle: string) => champParCle(module, cle);
  const s = colonnes.find((c) => champ(c)?.type === 'statut');
  const m = colonnes.slice(1).find((c) => {
    const d = champ(c);
    return d !== undefined && champEstMonetaire(d);
  });
  const places = s ? 2 : 3;
  const prises: string[] = colonnes.length > 0 ? [colonnes[0]] : [];
  for (const c of colonnes.slice(1)) {
    if (prises.length >= places) break;
    if (c === s || c === m) continue;
    prises.push(c);
  }
  if (m && !prises.includes(m)) {
    if (prises.length < places || prises.length < 2) prises.push(m);
    else prises[prises.length - 1] = m;
  }
  if (s) prises.push(s);
  return prises.map((cle) => {
    const d = champ(cle);
    const monetaire = d !== undefined && champEstMonetaire(d);
    const alignement: AlignementColonne =
      monetaire || d?.type === 'entier' ? 'right' : d?.type === 'statut' || d?.type === 'date' ? 'center' : 'left';
    return { cle, entete: enteteCourt(d?.libelle ?? cle), alignement, monetaire, champ: d };
  });
}

const CLES_TITRE = [
  'numero_evenement',
  'numero_contrat',
  'immatriculation',
  'nom_complet',
  'designation',
  'libelle',
  'numero_dossier',
  'code_client',
  'code_produit',
  'reference_article',
  'numero',
] as const;

/**
 * The text naming a record in the phone action sheet and its delete confirmation. The `id`
 * comes last, after the numbering keys of any name: a stored record always has an id, and
 * putting it first would name every price-list, equipment or till record by its UUID.
 */
export function titreFiche(fiche: ValeursFiche): string {
  for (const cle of CLES_TITRE) {
    const v = enTexte(fiche[cle]).trim();
    if (v !== '') return v;
  }
  for (const [cle, valeur] of Object.entries(fiche)) {
    if (!/^(numero|reference|code)/.test(cle)) continue;
    const v = enTexte(valeur).trim();
    if (v !== '') return v;
  }
  return enTexte(fiche.id);
}

/**
 * The phone totals line: "Total (<n>)" under the first column and the sum of each amount
 * column (rounded to two decimals); null when no column is an amount or nothing is listed.
 */
export function totauxTelephone(colonnes: readonly ColonneTelephone[], visibles: readonly ValeursFiche[]): (number | string | null)[] | null {
  if (visibles.length === 0 || !colonnes.some((c) => c.monetaire)) return null;
  return colonnes.map((c, i) => {
    if (c.monetaire) {
      const somme = visibles.reduce((s, f) => s + enNombre(f[c.cle]), 0);
      return Math.round(somme * 100) / 100;
    }
    return i === 0 ? `Total (${visibles.length})` : null;
  });
}
