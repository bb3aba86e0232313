// The countries of the franc zones and DR Congo: currency label, calling code and the
// header mentions that choosing a country writes into the organisation settings.

export interface Pays {
  /** Name shown in selectors and in the document mentions. */
  readonly nom: string;
  /** ISO 3166 two-letter code. */
  readonly code: string;
  /** International calling code, "+" included. */
  readonly indicatif: string;
  /** ISO 4217 currency code. */
  readonly devise: string;
  /** Label printed after amounts. */
  readonly deviseAffichee: string;
}

/** Every country, in the order of every country selector. */
export const PAYS: readonly Pays[] = [
  { nom: 'Cameroun', code: 'CM', indicatif: '+237', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'République centrafricaine', code: 'CF', indicatif: '+236', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'République du Congo', code: 'CG', indicatif: '+242', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Gabon', code: 'GA', indicatif: '+241', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Tchad', code: 'TD', indicatif: '+235', devise: 'XAF', deviseAffichee: 'FCFA' },
  { nom: 'Bénin', code: 'BJ', indicatif: '+229', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Burkina Faso', code: 'BF', indicatif: '+226', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: "Côte d'Ivoire", code: 'CI', indicatif: '+225', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Mali', code: 'ML', indicatif: '+223', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Niger', code: 'NE', indicatif: '+227', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Sénégal', code: 'SN', indicatif: '+221', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'Togo', code: 'TG', indicatif: '+228', devise: 'XOF', deviseAffichee: 'FCFA' },
  { nom: 'République démocratique du Congo', code: 'CD', indicatif: '+243', devise: 'CDF', deviseAffichee: 'CDF' },
];

/** Country of a settings record without a valid `paysCode`. */
export const CODE_PAYS_PAR_DEFAUT = 'CG';

/** The country with that code; an unknown or empty code gives the Republic of the Congo. */
export function paysParCode(code: string | null | undefined): Pays {
  const trouve = PAYS.find((p) => p.code === code);
  if (trouve) return trouve;
  return PAYS.find((p) => p.code === CODE_PAYS_PAR_DEFAUT) as Pays;
}

/** Option label of a country selector, e.g. "Gabon (+241 — FCFA)". */
export function libelleOptionPays(pays: Pays): string {
  return `${pays.nom} (${pays.indicatif} — ${pays.deviseAffichee})`;
}

/** Header mentions of documents for a country: its name, then "Devise : FCFA (XAF)". */
export function mentionsDuPays(pays: Pays): string {
  return `${pays.nom}\nDevise : ${pays.deviseAffichee} (${pays.devise})`;
}

/** The three settings values that choosing a country sets. */
export interface ChoixPays {
  paysCode: string;
  devise: string;
  mentionsDroite: string;
}

/**
 * Choosing a country: `paysCode`, `devise` (the displayed label) and `mentionsDroite`,
 * which replaces whatever the user had typed in the mentions.
 */
export function choisirPays(code: string): ChoixPays {
  const pays = paysParCode(code);
  return { paysCode: pays.code, devise: pays.deviseAffichee, mentionsDroite: mentionsDuPays(pays) };
}

/** Start of a telephone field: the calling code of the country and one space ("+242 "). */
export function prefixeTelephone(code: string | null | undefined): string {
  return `${paysParCode(code).indicatif} `;
}
