import { describe, expect, it } from 'vitest';
import { brouillonInitial, lireBrouillon, terminerAssistant, type BrouillonAssistant } from './assistant';
import { stockageMemoire } from '../../commun/stockageLocal';

const avec = (surcharge: Partial<BrouillonAssistant>): BrouillonAssistant => ({ ...brouillonInitial(), ...surcharge });

describe('first-run assistant', () => {
  it.each([
    ['login of spaces', avec({ identifiant: '   ' }), '123456', "L'identifiant Propriétaire est obligatoire."],
    ['short PIN', avec({}), '12345', 'Le code PIN doit comporter exactement 6 chiffres.'],
    ['PIN with a letter', avec({}), '12345a', 'Le code PIN doit comporter exactement 6 chiffres.'],
  ])('refuses a %s', (_n, brouillon, pin, message) => {
    expect(terminerAssistant(brouillon, pin)).toEqual({ ok: false, message });
  });

  it('builds the settings record from the draft as it stands', () => {
    const r = terminerAssistant(avec({ identifiant: '  Studio ', nomOrganisme: ' Lumière & Co ', paysCode: 'CD', villeSignature: ' ', signataireNom: ' Awa ', signataireFonction: '  ' }), '012345');
    expect(r).toEqual({
      ok: true, identifiant: 'Studio', pin: '012345',
      structure: {
        nomOrganisme: 'Lumière & Co', niveaux: [], paysCode: 'CD', devise: 'CDF',
        mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)', villeSignature: 'Brazzaville',
        signataireTitre: '', signataireNom: 'Awa', signataireFonction: 'Le Responsable',
        afficherLogo: false, apposerSignature: false, apposerCachet: false,
      },
    });
  });

  it('empty name falls back to "Mon Entreprise"', () => {
    const r = terminerAssistant(avec({}), '123456');
    expect(r.ok && r.structure.nomOrganisme).toBe('Mon Entreprise');
    expect(r.ok && r.structure.signataireFonction).toBe('Le Directeur');
  });

  it('takes from a stored draft only the keys of the right type', () => {
    const s = stockageMemoire({ 'zerpal-assistant-draft-v1': JSON.stringify({ etape: 2, identifiant: 42, nomOrganisme: 'Studio', pin: '123456' }) });
    expect(lireBrouillon(s)).toEqual(avec({ etape: 2, nomOrganisme: 'Studio' }));
    expect(lireBrouillon(stockageMemoire({ 'zerpal-assistant-draft-v1': 'pas du json' }))).toEqual(brouillonInitial());
  });
});
