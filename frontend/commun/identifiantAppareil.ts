// The installation's short identifier: drawn once, kept in local storage, shown on the home screen
// and carried by synchronisation packages as the sending device.

import type { Stockage } from './stockageLocal';

export const CLE_IDENTIFIANT_APPAREIL = 'zerpal-appareil-id-v1';

// No 0/O or 1/I: the identifier is read aloud and copied by hand.
const ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
const FORME = /^LV-[A-HJ-NP-Z2-9]{6}$/;

export function nouvelIdentifiantAppareil(octets: Uint8Array = crypto.getRandomValues(new Uint8Array(6))): string {
  return 'LV-' + Array.from(octets.slice(0, 6), (o) => ALPHABET[o % ALPHABET.length]).join('');
}

/** The stored identifier, or a new one written for next time (kept only in memory when storage fails). */
export function identifiantAppareil(stockage: Stockage | null): string {
  try {
    const existant = stockage?.getItem(CLE_IDENTIFIANT_APPAREIL);
    if (existant && FORME.test(existant)) return existant;
  } catch {
    /* fall through to a fresh identifier */
  }
  const nouveau = nouvelIdentifiantAppareil();
  try {
    stockage?.setItem(CLE_IDENTIFIANT_APPAREIL, nouveau);
  } catch {
    /* not persistent, but still shown */
  }
  return nouveau;
}
