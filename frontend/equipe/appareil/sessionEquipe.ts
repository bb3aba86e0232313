// A team device's session: whether the page is a team device at all, the join by code, the login
// (first access included), the bearer token kept for the tab, and the logout with what it erases.

import type { Stockage } from '../../commun/stockageLocal';
import { deriverEmpreinte, estPinValide, genererSelHex, normaliserIdentifiant } from '../../securite/credentials';
import { erreurPremierAcces, estSecondaireSelon, fautDemander, type IndicesPage, type SaisieConnexion } from '../regles';
import type { AppareilEquipe } from './etatAppareil';
import { MESSAGES } from './messagesEquipe';

export const CLE_JETON_EQUIPE = 'zerpal-wifi-secondary-token';

/** The token of this tab, if any. */
export const lireJeton = (stockage: Stockage): string | null => stockage.getItem(CLE_JETON_EQUIPE);

/** Keeps the token for the tab, or forgets it. */
export function garderJeton(stockage: Stockage, jeton: string | null): void {
  if (jeton) stockage.setItem(CLE_JETON_EQUIPE, jeton);
  else stockage.removeItem(CLE_JETON_EQUIPE);
}

/** The join tab's outcome and what the login tab starts from. */
export interface EtatConnexion {
  identifiant: string;
  nom: string;
  sel: string | null;
  aMotDePasse: boolean;
  premierAcces: boolean;
  code: string;
  /** The identifier came from a join and is no longer edited. */
  rejoint: boolean;
}

export const connexionVide = (): EtatConnexion => ({
  identifiant: '', nom: '', sel: null, aMotDePasse: true, premierAcces: false, code: '', rejoint: false,
});

/**
 * Decides once whether this page is a team device; when it is and the tab holds a token, tries
 * to restore the session from the snapshot.
 */
export async function detecter(appareil: AppareilEquipe, indices: IndicesPage): Promise<boolean> {
  if (!fautDemander(indices)) return false;
  const r = await appareil.appeler('info', {}).catch(() => null);
  const reponse = r ? { statutOk: r.statut >= 200 && r.statut < 300, json: r.corps !== null, modePrincipal: r.corps?.mode_principal === true } : null;
  if (!estSecondaireSelon(indices, reponse)) return false;
  const c = r?.corps;
  appareil.maj({
    info: { app_nom: c?.app_nom ?? '', app_version: c?.app_version ?? '', structure_nom: c?.structure_nom ?? '', revision: c?.revision ?? 0, inviteParam: indices.invite },
  });
  appareil.restaurer();
  if (appareil.get().jeton) await restaurerSession(appareil);
  return true;
}

async function restaurerSession(appareil: AppareilEquipe): Promise<void> {
  const r = await appareil.appeler('snapshot', {});
  const s = r?.corps;
  if (s?.ok === true && s.compte) {
    appareil.appliquerSnapshot(s);
    appareil.ouvrirSession(appareil.get().jeton!, s.compte);
    appareil.conflits.reproposer();
    return;
  }
  appareil.definirJeton(null);
  appareil.maj({ message: r ? (s?.ok === false ? s.erreur : '') : MESSAGES.reseauInaccessible });
}

export async function rejoindre(appareil: AppareilEquipe, code: string): Promise<{ erreur?: string; info?: string; connexion?: EtatConnexion }> {
  const c = code.trim();
  if (!/^[0-9]{6}$/.test(c)) return { erreur: MESSAGES.codeInvalide };
  const r = await appareil.appeler('rejoindre', { code: c, device_label: appareil.libelle() });
  if (!r) return { erreur: MESSAGES.injoignable };
  const b = r.corps;
  if (b?.ok !== true) return { erreur: b?.erreur || MESSAGES.codeRefuse };
  const nom = b.nom_complet || b.identifiant;
  return {
    info: b.premier_acces
      ? `Invitation validée pour ${nom}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`
      : `Invitation validée pour ${nom}. Saisissez vos identifiants.`,
    connexion: { identifiant: b.identifiant, nom, sel: b.sel_hex, aMotDePasse: b.a_mot_de_passe, premierAcces: b.premier_acces, code: c, rejoint: true },
  };
}

/** Logs in; on success the session is open. A learnt salt comes back in `connexion`. */
export async function connecter(appareil: AppareilEquipe, depart: EtatConnexion, s: SaisieConnexion): Promise<{ erreur?: string; connexion: EtatConnexion }> {
  let connexion = depart;
  const identifiant = normaliserIdentifiant(s.identifiant);
  if (!identifiant) return { erreur: MESSAGES.identifiantVide, connexion };
  if (!estPinValide(s.pin)) return { erreur: MESSAGES.pinInvalide, connexion };
  try {
    if (!connexion.sel) {
      const r = await appareil.appeler('sel', { identifiant });
      if (!r) return { erreur: MESSAGES.communication, connexion };
      const b = r.corps;
      if (b?.ok !== true) return { erreur: b?.erreur || MESSAGES.compteIntrouvable, connexion };
      connexion = { ...connexion, sel: b.sel_hex, aMotDePasse: b.a_mot_de_passe, premierAcces: b.premier_acces };
      if (connexion.premierAcces && (!s.nouveauMotDePasse || !s.nouveauPin)) return { erreur: MESSAGES.premierAccesDetecte, connexion };
    }
    if (connexion.aMotDePasse && !s.motDePasse) return { erreur: MESSAGES.motDePasseVide, connexion };
    if (connexion.premierAcces) {
      const e = erreurPremierAcces(s, connexion.aMotDePasse);
      if (e) return { erreur: e, connexion };
    }
    const deriver = appareil.adaptateurs.deriver ?? ((secret: string, sel: string) => deriverEmpreinte(secret, sel));
    const sel = connexion.sel!;
    const pinHash = await deriver(s.pin, sel);
    const mdpHash = s.motDePasse ? await deriver(s.motDePasse, sel) : '';
    let nouveauSel = '', nouveauPin = '', nouveauMdp = '';
    if (connexion.premierAcces) {
      nouveauSel = genererSelHex();
      nouveauPin = await deriver(s.nouveauPin, nouveauSel);
      nouveauMdp = await deriver(s.nouveauMotDePasse, nouveauSel);
    }
    const r = await appareil.appeler('login', {
      identifiant, pin_hash_hex: pinHash, mot_de_passe_hash_hex: mdpHash, code_invite: connexion.code,
      nouveau_sel_hex: nouveauSel, nouveau_pin_hash_hex: nouveauPin, nouveau_mdp_hash_hex: nouveauMdp, device_label: appareil.libelle(),
    });
    if (!r) return { erreur: MESSAGES.communication, connexion };
    const b = r.corps;
    if (b?.ok !== true) return { erreur: b?.erreur || MESSAGES.connexionRefusee, connexion };
    appareil.definirJeton(b.token);
    if (b.structure) appareil.maj({ structure: b.structure });
    appareil.ouvrirSession(b.token, b.compte);
    appareil.conflits.reproposer();
    void appareil.rafraichir();
    return { connexion };
  } catch {
    return { erreur: MESSAGES.communication, connexion };
  }
}

/** What a logout would take away from this device: this account's unsent changes and undecided conflicts. */
export function pertesALaDeconnexion(appareil: AppareilEquipe): { operations: number; conflits: number } {
  return { operations: appareil.file.duCompte(appareil.identifiantCourant()).length, conflits: appareil.conflits.duCompte().length };
}

/**
 * The user's logout. This account's unsent changes and undecided conflicts are erased with it,
 * so the next account of this browser cannot send them under its name; when there are any, the
 * first call only says what would be lost (`deconnexionADemander`) and `confirme` goes ahead.
 */
export async function deconnecter(appareil: AppareilEquipe, confirme: boolean): Promise<void> {
  const pertes = pertesALaDeconnexion(appareil);
  const aPerdre = pertes.operations > 0 || pertes.conflits > 0;
  if (aPerdre && !confirme && appareil.get().compte) {
    appareil.maj({ deconnexionADemander: MESSAGES.pertesDeconnexion(pertes.operations, pertes.conflits) });
    return;
  }
  if (aPerdre) {
    appareil.file.remplacerDuCompte([], appareil.identifiantCourant());
    appareil.conflits.effacerDuCompte();
  }
  fermerSession(appareil, MESSAGES.deconnexion);
}

/**
 * Ends the session with the server and on this page. The account's queue and conflicts stay,
 * tagged with it: an inactivity logout loses nothing, and they go out at its next login.
 */
export function fermerSession(appareil: AppareilEquipe, message: string): void {
  const jeton = appareil.get().jeton;
  garderJeton(appareil.adaptateurs.stockageSession, null);
  // The server is told without waiting: the session ends on this page whatever it answers.
  if (jeton) void appareil.appeler('logout', {});
  appareil.terminerSession(message);
}
