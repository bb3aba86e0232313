import { describe, expect, it } from 'vitest';
import { PAYS, choisirPays, libelleOptionPays, paysParCode, prefixeTelephone } from './pays';

describe('countries', () => {
  it('keeps the selector order and unique codes', () => {
    expect(PAYS.map((p) => p.code)).toEqual(['CM', 'CF', 'CG', 'GA', 'TD', 'BJ', 'BF', 'CI', 'ML', 'NE', 'SN', 'TG', 'CD']);
  });

  it.each([['GA', 'Gabon'], ['', 'République du Congo'], ['ZZ', 'République du Congo'], [undefined, 'République du Congo']])(
    'look-up of %s gives %s',
    (code, nom) => {
      expect(paysParCode(code).nom).toBe(nom);
    },
  );

  it('labels an option', () => {
    expect(libelleOptionPays(paysParCode('GA'))).toBe('Gabon (+241 — FCFA)');
  });

  it('sets currency and mentions when a country is chosen', () => {
    expect(choisirPays('CD')).toEqual({
      paysCode: 'CD',
      devise: 'CDF',
      mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)',
    });
    expect(choisirPays('CG').mentionsDroite).toBe('République du Congo\nDevise : FCFA (XAF)');
    expect(choisirPays('SN').mentionsDroite).toBe('Sénégal\nDevise : FCFA (XOF)');
  });

  it('starts telephone fields with the calling code', () => {
    expect(prefixeTelephone(undefined)).toBe('+242 ');
    expect(prefixeTelephone('CM')).toBe('+237 ');
  });
});
