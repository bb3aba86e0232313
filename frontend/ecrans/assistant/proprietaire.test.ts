// Initialisation of the main device, over the in-memory database.
import { describe, expect, it } from 'vitest';
import { compteProprietaire, creerProprietaire } from '../../stockage/proprietaire';
import { deriverEmpreinte } from '../../securite/credentials';
import { lireJournal } from '../../stockage/journal';
import { listerComptes, lireStructureStockee } from '../../stockage/tables';
import { terminerAssistant, brouillonInitial } from './assistant';

describe('owner creation', () => {
  it('stores the account, the settings and "INITIALISATION" together, and marks the session', async () => {
    const r = terminerAssistant({ ...brouillonInitial(), identifiant: ' Patron ', nomOrganisme: 'Studio Éclat' }, '012345');
    if (!r.ok) throw new Error(r.message);
    const compte = await creerProprietaire(r.identifiant, r.pin, r.structure);

    const [stocke] = await listerComptes();
    expect(stocke).toEqual(compte);
    expect(stocke).toMatchObject({ identifiant: 'Patron', nom_affiche: 'Patron', nom_complet: 'Patron', role: 'proprietaire', actif: true });
    expect(stocke).not.toHaveProperty('mot_de_passe_hash_hex');
    expect(stocke.pin_hash_hex).toBe(await deriverEmpreinte('012345', stocke.sel_hex));
    expect(await lireStructureStockee()).toEqual(r.structure);
    const journal = await lireJournal();
    expect(journal.map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([['Patron', 'INITIALISATION', 'appareil_maitre', 'Studio Éclat']]);
    expect(sessionStorage.getItem('zerpal-session-uid')).toBe(compte.id);
  });

  it('names the owner after the signatory when there is one', () => {
    const avecNom = compteProprietaire('patron', { nomOrganisme: 'S', signataireNom: 'Awa Mbemba' }, 's', 'h', 'id', 't');
    const sansNom = compteProprietaire('patron', { nomOrganisme: 'S', signataireNom: '  ' }, 's', 'h', 'id', 't');
    expect([avecNom.nom_complet, sansNom.nom_complet]).toEqual(['Awa Mbemba', 'patron']);
  });
});
