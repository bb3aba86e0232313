// The local PIN lock of the main device: which account opens at start-up, the checks of the PIN
// screen and the texts it shows. No DOM and no database here; the screen and the shell call these.

import { egaliteTempsConstant, estPinValide } from './credentials';

export const DELAI_INACTIVITE_MS = 900_000;
export const INTERVALLE_CONTROLE_MS = 15_000;

export const MOTIF_DEMARRAGE = 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.';
export const MOTIF_MANUEL = 'Session verrouillée manuellement.';
export const MOTIF_INACTIVITE = "Verrouillage automatique après 15 minutes d'inactivité.";
export const MOTIF_ARRIERE_PLAN = 'Verrouillage automatique après 15 minutes en arrière-plan.';

/** How long without a pointer or key press ends the session, and what the user is then told. */
export interface ReglesInactivite {
  delaiMs: number;
  motifInactivite: string;
  motifArrierePlan: string;
}

const minutes = (ms: number): number => Math.round(ms / 60_000);

/** The main device's lock; the texts name the delay actually applied. */
export function reglesVerrou(delaiMs = DELAI_INACTIVITE_MS): ReglesInactivite {
  const n = minutes(delaiMs);
  return {
    delaiMs,
    motifInactivite: `Verrouillage automatique après ${n} minutes d'inactivité.`,
    motifArrierePlan: `Verrouillage automatique après ${n} minutes en arrière-plan.`,
  };
}

export const MOTIF_PAR_DEFAUT = 'Session verrouillée — Déverrouillage local par PIN';

export const MESSAGES_PIN = {
  identifiantVide: 'Sélectionnez ou saisissez votre identifiant.',
  pinInvalide: 'Saisissez votre code PIN personnel à 6 chiffres.',
  introuvable: 'Identifiant introuvable sur cet appareil.',
  revoque: 'Ce compte a été révoqué par le Propriétaire.',
  incorrect: 'Code PIN incorrect. Veuillez réessayer.',
} as const;

/** The fields of an account record that the lock reads. */
export interface CompteVerrouillable {
  id: string;
  identifiant: string;
  nom_complet: string;
  role: string;
  sel_hex: string;
  pin_hash_hex: string;
  actif: boolean;
}

export function trierParId<T extends { id: string }>(comptes: readonly T[]): T[] {
  return [...comptes].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

export interface ChoixDemarrage<T> {
  compte: T | null;
  verrouille: boolean;
  motif: string;
}

/**
 * Start-up: no account means the first-run assistant; a marker naming an active account opens
 * unlocked; anything else (no marker, revoked or unknown account) opens locked on the first account.
 */
export function choisirCompteDemarrage<T extends CompteVerrouillable>(
  comptes: readonly T[],
  marqueur: string | null,
): ChoixDemarrage<T> {
  const tries = trierParId(comptes);
  if (tries.length === 0) return { compte: null, verrouille: false, motif: '' };
  const marque = marqueur ? tries.find((c) => c.id === marqueur && c.actif === true) : undefined;
  if (marque) return { compte: marque, verrouille: false, motif: '' };
  return { compte: tries[0], verrouille: true, motif: MOTIF_DEMARRAGE };
}

export type ChampCompte =
  | { type: 'liste'; options: { valeur: string; libelle: string }[]; initial: string }
  | { type: 'texte'; initial: string };

/** A list of the active accounts when there are two or more of them, otherwise a free text field. */
export function champCompte(comptes: readonly CompteVerrouillable[]): ChampCompte {
  const tries = trierParId(comptes);
  const actifs = tries.filter((c) => c.actif === true);
  const initial = (actifs[0] ?? tries[0])?.identifiant ?? '';
  if (actifs.length > 1) {
    return {
      type: 'liste',
      options: actifs.map((c) => ({ valeur: c.identifiant, libelle: `${c.nom_complet} (${c.identifiant})` })),
      initial,
    };
  }
  return { type: 'texte', initial };
}

export function texteStatutPin(nbChiffres: number, verification: boolean): string {
  if (verification) return 'Vérification sécurisée…';
  if (nbChiffres <= 0) return 'Saisissez vos 6 chiffres';
  if (nbChiffres >= 6) return 'PIN complet — prêt à déverrouiller';
  return `${nbChiffres} / 6 chiffres saisis`;
}

export type ControleSaisie<T> = { ok: true; compte: T } | { ok: false; message: string };

/**
 * The checks made before any derivation, in the order the screen reports them. Revoked accounts
 * are searched too, so that their holder learns the account was revoked rather than unknown.
 */
export function controlerSaisie<T extends CompteVerrouillable>(
  comptes: readonly T[],
  identifiantNormalise: string,
  pin: string,
): ControleSaisie<T> {
  if (!identifiantNormalise) return { ok: false, message: MESSAGES_PIN.identifiantVide };
  if (!estPinValide(pin)) return { ok: false, message: MESSAGES_PIN.pinInvalide };
  const compte = trierParId(comptes).find((c) => String(c.identifiant ?? '').toLowerCase() === identifiantNormalise);
  if (!compte) return { ok: false, message: MESSAGES_PIN.introuvable };
  if (compte.actif !== true) return { ok: false, message: MESSAGES_PIN.revoque };
  return { ok: true, compte };
}

export type Derivation = (secret: string, selHex: string) => Promise<string>;

/** Full unlock check: the saisie checks, then the PIN derived under the account's salt. */
export async function verifierDeverrouillage<T extends CompteVerrouillable>(
  comptes: readonly T[],
  identifiantNormalise: string,
  pin: string,
  deriver: Derivation,
): Promise<ControleSaisie<T>> {
  const controle = controlerSaisie(comptes, identifiantNormalise, pin);
  if (!controle.ok) return controle;
  const empreinte = await deriver(pin, controle.compte.sel_hex);
  if (!egaliteTempsConstant(empreinte, String(controle.compte.pin_hash_hex ?? ''))) return { ok: false, message: MESSAGES_PIN.incorrect };
  return controle;
}
