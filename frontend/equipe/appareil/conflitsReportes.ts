// The Wi-Fi conflicts a team device has not settled yet, stored in this browser under the account
// that met them: offered again to that account at its next start, login or "Synchroniser", never to
// another one.

import { lireJson, type Stockage } from '../../commun/stockageLocal';
import type { ConflitEnAttente, ListeConflits } from '../conflitEnAttente';
import { estDuCompte } from './fileAttente';
import { estObjet, type Fiche } from './lan';

/** Wi-Fi conflicts not yet chosen, tagged with their account. */
export const CLE_CONFLITS_REPORTES = 'zerpal-wifi-conflits-reportes-v1';

/**
 * A Wi-Fi conflict as this device keeps it: tagged with the account that met it and, when the
 * edit's starting record was known, with the main device's record as it was (`principal`): then
 * `local` and `distant` both carry the changes each side made alone, and differ only in the
 * fields both sides changed.
 */
export type ConflitWifi = ConflitEnAttente & { compte?: string; principal?: Fiche };

/** Every stored conflict, whatever its account; unreadable entries are dropped. */
export function lireConflitsReportes(stockage: Stockage): ConflitWifi[] {
  const brut = lireJson(stockage, CLE_CONFLITS_REPORTES);
  if (!Array.isArray(brut)) return [];
  return brut.filter(
    (c): c is ConflitWifi => estObjet(c) && typeof c.table === 'string' && typeof c.id === 'string' && estObjet(c.local) && estObjet(c.distant),
  ).map((c) => ({ ...c, source: 'wifi' as const, ...(typeof c.compte === 'string' ? { compte: c.compte } : {}) }));
}

/** The stored conflicts and the dialog's list, seen from the signed-in account (`moi`). */
export class ConflitsReportes {
  constructor(
    private readonly stockage: Stockage,
    private readonly dialogue: ListeConflits | undefined,
    private readonly moi: () => string,
  ) {}

  private estAMoi(c: { compte?: unknown }): boolean {
    return estDuCompte(c, this.moi());
  }

  private ecrire(liste: ConflitWifi[]): void {
    if (liste.length) this.stockage.setItem(CLE_CONFLITS_REPORTES, JSON.stringify(liste));
    else this.stockage.removeItem(CLE_CONFLITS_REPORTES);
  }

  /** This account's stored conflicts. */
  duCompte(): ConflitWifi[] {
    return lireConflitsReportes(this.stockage).filter((c) => this.estAMoi(c));
  }

  /** Takes this account's stored conflict of that record out of storage; other accounts' stay. */
  oublier(table: string, id: string): void {
    this.ecrire(lireConflitsReportes(this.stockage).filter((c) => !(this.estAMoi(c) && c.table === table && c.id === id)));
  }

  /** Erases every stored conflict of this account (a logout it agreed to). */
  effacerDuCompte(): void {
    this.ecrire(lireConflitsReportes(this.stockage).filter((c) => !this.estAMoi(c)));
  }

  /** New conflicts go to the dialog and to storage under this account (a newer one of the same record replaces the older). */
  ajouter(conflits: ConflitWifi[]): void {
    if (!conflits.length) return;
    const compte = this.moi();
    const marques = conflits.map((c) => (compte ? { ...c, compte } : c));
    const memeFiche = (a: ConflitWifi, b: ConflitWifi) => this.estAMoi(a) && a.table === b.table && a.id === b.id;
    const gardes = lireConflitsReportes(this.stockage).filter((c) => !marques.some((n) => memeFiche(c, n)));
    this.ecrire([...gardes, ...marques]);
    this.dialogue?.ajouter(...marques);
  }

  /** Offers again this account's stored conflicts that the dialog does not hold (put off, or from before a reload). */
  reproposer(): void {
    const dialogue = this.dialogue;
    if (!dialogue) return;
    const enCours = dialogue.get();
    dialogue.ajouter(...this.duCompte().filter((c) => !enCours.some((e) => e.source === 'wifi' && e.table === c.table && e.id === c.id)));
  }

  /** Takes a conflict out of the dialog (settled, or about to be offered again on a newer record). */
  retirerDuDialogue(conflit: ConflitEnAttente): void {
    this.dialogue?.resoudre(conflit);
  }

  /**
   * The session ended: this account's undecided conflicts leave the dialog with it, so the next
   * account cannot settle them under its own name. They stay stored for this account's next session.
   */
  quitterDialogue(): void {
    const dialogue = this.dialogue;
    if (dialogue) for (const c of dialogue.get()) if (c.source === 'wifi') dialogue.resoudre(c);
  }
}
