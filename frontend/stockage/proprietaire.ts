// Initialisation of the main device: the owner's account, the organisation settings and the
// "INITIALISATION" journal entry, written together so that a failure leaves no half-made device.

import { dansTransaction } from './base';
import { CLE_STRUCTURE, TABLE_COMPTES, TABLE_JOURNAL, TABLE_PARAMETRES } from './schema';
import { deriverEmpreinte, genererSelHex, type Compte } from '../securite/credentials';
import { ajouterJournal } from './journal';
import { ecrireMarqueurSession } from '../securite/marqueurSession';
import { nouvelUuid } from '../commun/uuid';

/** The part of the settings record that owner creation reads. */
export interface StructureInitiale {
  nomOrganisme: string;
  signataireNom: string;
}

/** The owner's record: identifier kept as typed (trimmed by the assistant), no password. */
export function compteProprietaire(
  identifiant: string,
  structure: StructureInitiale,
  selHex: string,
  pinHashHex: string,
  id: string,
  maintenant: string,
): Compte {
  return {
    id,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: structure.signataireNom.trim() ? structure.signataireNom : identifiant,
    role: 'proprietaire',
    sel_hex: selHex,
    pin_hash_hex: pinHashHex,
    actif: true,
    cree_le: maintenant,
  };
}

/**
 * `creerProprietaire`: stores the owner's account and the settings, appends "INITIALISATION",
 * then writes the session marker. Returns the new account; the shell unlocks with it.
 */
export async function creerProprietaire<S extends StructureInitiale>(identifiant: string, pin: string, structure: S): Promise<Compte> {
  const sel = genererSelHex();
  const empreinte = await deriverEmpreinte(pin, sel);
  const compte = compteProprietaire(identifiant, structure, sel, empreinte, nouvelUuid(), new Date().toISOString());
  await dansTransaction([TABLE_COMPTES, TABLE_PARAMETRES, TABLE_JOURNAL], async (tx) => {
    await tx.objectStore(TABLE_COMPTES).add(compte);
    await tx.objectStore(TABLE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await ajouterJournal(identifiant, 'INITIALISATION', 'appareil_maitre', structure.nomOrganisme, tx);
  });
  ecrireMarqueurSession(compte.id);
  return compte;
}
