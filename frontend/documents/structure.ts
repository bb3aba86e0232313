// The organisation settings record "structure": the studio's identity printed on every A4 document.
// A stored record is always laid over the defaults, so a record written by an older version lacks nothing.

import { choisirPays } from './pays';

export interface Structure {
  nomOrganisme: string;
  niveaux: string[];
  paysCode: string;
  devise: string;
  mentionsDroite: string;
  villeSignature: string;
  signataireTitre: string;
  signataireNom: string;
  signataireFonction: string;
  afficherLogo: boolean;
  apposerSignature: boolean;
  apposerCachet: boolean;
  logoDataUrl?: string;
  signatureDataUrl?: string;
  cachetDataUrl?: string;
}

export const CLE_STRUCTURE = 'structure';

export function structureParDefaut(): Structure {
  return {
    nomOrganisme: 'Mon Entreprise',
    niveaux: [],
    paysCode: 'CG',
    devise: 'FCFA',
    mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
    villeSignature: 'Brazzaville',
    signataireTitre: '',
    signataireNom: '',
    signataireFonction: 'Le Responsable',
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}

/** Field by field over the defaults; a stored value of the wrong kind is ignored. */
export function fusionnerStructure(stockee: unknown): Structure {
  const resultat = structureParDefaut();
  if (!stockee || typeof stockee !== 'object' || Array.isArray(stockee)) return resultat;
  const source = stockee as Record<string, unknown>;
  const cible = resultat as unknown as Record<string, unknown>;
  for (const [cle, defaut] of Object.entries(resultat)) {
    const valeur = source[cle];
    if (valeur === undefined) continue;
    if (Array.isArray(defaut)) {
      if (Array.isArray(valeur)) cible[cle] = valeur.filter((v): v is string => typeof v === 'string');
    } else if (typeof valeur === typeof defaut) {
      cible[cle] = valeur;
    }
  }
  for (const cle of ['logoDataUrl', 'signatureDataUrl', 'cachetDataUrl'] as const) {
    if (typeof source[cle] === 'string' && source[cle] !== '') resultat[cle] = source[cle] as string;
  }
  return resultat;
}

/** Choosing a country sets the code and the currency and rewrites the header mentions. */
export function avecPays(structure: Structure, code: string): Structure {
  return { ...structure, ...choisirPays(code) };
}
