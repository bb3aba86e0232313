// First-run assistant: its draft (everything typed except the PIN) and the settings record it builds.

import { choisirPays } from '../../documents/pays';
import type { Structure } from '../../documents/structure';
import { estPinValide } from '../../securite/credentials';
import type { Stockage } from '../../commun/stockageLocal';

export const CLE_BROUILLON_ASSISTANT = 'zerpal-assistant-draft-v1';

export interface BrouillonAssistant {
  etape: 1 | 2;
  identifiant: string;
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

export function brouillonInitial(): BrouillonAssistant {
  return {
    etape: 1,
    identifiant: 'proprietaire',
    nomOrganisme: '',
    paysCode: 'CG',
    villeSignature: 'Brazzaville',
    signataireNom: '',
    signataireFonction: 'Le Directeur',
  };
}

/** Each stored key is taken only when it has the right type; an unreadable draft is ignored. */
export function lireBrouillon(stockage: Stockage | null): BrouillonAssistant {
  const brouillon = brouillonInitial();
  let brut: unknown;
  try {
    const texte = stockage?.getItem(CLE_BROUILLON_ASSISTANT);
    brut = texte ? JSON.parse(texte) : null;
  } catch {
    return brouillon;
  }
  if (!brut || typeof brut !== 'object' || Array.isArray(brut)) return brouillon;
  const source = brut as Record<string, unknown>;
  if (source.etape === 1 || source.etape === 2) brouillon.etape = source.etape;
  for (const cle of ['identifiant', 'nomOrganisme', 'paysCode', 'villeSignature', 'signataireNom', 'signataireFonction'] as const) {
    if (typeof source[cle] === 'string') brouillon[cle] = source[cle] as string;
  }
  return brouillon;
}

export function ecrireBrouillon(stockage: Stockage | null, brouillon: BrouillonAssistant): void {
  try {
    stockage?.setItem(CLE_BROUILLON_ASSISTANT, JSON.stringify(brouillon));
  } catch {
    /* the assistant still works, only the draft is not kept */
  }
}

export function effacerBrouillon(stockage: Stockage | null): void {
  try {
    stockage?.removeItem(CLE_BROUILLON_ASSISTANT);
  } catch {
    /* nothing to remove */
  }
}

export const MESSAGES_ASSISTANT = {
  identifiantVide: "L'identifiant Propriétaire est obligatoire.",
  pinInvalide: 'Le code PIN doit comporter exactement 6 chiffres.',
} as const;

export type ResultatAssistant =
  | { ok: true; identifiant: string; pin: string; structure: Structure }
  | { ok: false; message: string };

/** Validates the two required entries and builds the settings record from the draft as it stands. */
export function terminerAssistant(brouillon: BrouillonAssistant, pin: string): ResultatAssistant {
  const identifiant = brouillon.identifiant.trim();
  if (!identifiant) return { ok: false, message: MESSAGES_ASSISTANT.identifiantVide };
  if (!estPinValide(pin)) return { ok: false, message: MESSAGES_ASSISTANT.pinInvalide };
  const structure: Structure = {
    nomOrganisme: brouillon.nomOrganisme.trim() || 'Mon Entreprise',
    niveaux: [],
    ...choisirPays(brouillon.paysCode),
    villeSignature: brouillon.villeSignature.trim() || 'Brazzaville',
    signataireTitre: '',
    signataireNom: brouillon.signataireNom.trim(),
    signataireFonction: brouillon.signataireFonction.trim() || 'Le Responsable',
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
  return { ok: true, identifiant, pin, structure };
}
