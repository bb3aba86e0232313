import { describe, expect, it } from 'vitest';
import { formaterMontant, libelleAvecDevise } from './montants';

describe('formaterMontant', () => {
  const cas: Array<[unknown, string | undefined, string]> = [
    [25000, undefined, '25 000 FCFA'],
    [1234567.6, undefined, '1 234 568 FCFA'],
    [-1500, undefined, '-1 500 FCFA'],
    ['abc', undefined, '0 FCFA'],
    [999, 'CDF', '999 CDF'],
    [0, undefined, '0 FCFA'],
    [-0.4, undefined, '0 FCFA'],
    [-0, undefined, '0 FCFA'],
    [-0.5, undefined, '0 FCFA'],
    [1000, undefined, '1 000 FCFA'],
    [2.5, undefined, '3 FCFA'],
    [-2.5, undefined, '-2 FCFA'],
    ['35 000', undefined, '0 FCFA'],
    ['', undefined, '0 FCFA'],
    [undefined, undefined, '0 FCFA'],
    [null, undefined, '0 FCFA'],
    [Number.NaN, undefined, '0 FCFA'],
    [Number.POSITIVE_INFINITY, undefined, '0 FCFA'],
    ['125000', undefined, '125 000 FCFA'],
    [1e21, undefined, '1 000 000 000 000 000 000 000 FCFA'],
  ];
  it.each(cas)('%s (%s) → %s', (valeur, devise, attendu) => {
    expect(formaterMontant(valeur, devise)).toBe(attendu);
  });

  it('groups with ordinary spaces only', () => {
    expect(formaterMontant(1234567)).not.toMatch(/[\u00a0\u202f]/);
  });
});

describe('currency in field labels', () => {
  const cas: Array<[string, string, boolean, string]> = [
    ['Tarif prestation', 'FCFA', true, 'Tarif prestation (FCFA)'],
    ['Tarif prestation', 'CDF', true, 'Tarif prestation (CDF)'],
    ['Tarif prestation (XAF)', 'FCFA', true, 'Tarif prestation (FCFA)'],
    ['Tarif prestation (FCFA)', 'CDF', true, 'Tarif prestation (CDF)'],
    ['Tarif ( f cfa ) prestation', 'FCFA', true, 'Tarif prestation (FCFA)'],
    ['Acompte (en FCFA, net)', 'FCFA', true, 'Acompte (FCFA)'],
    ['Prix (MAD)', 'MAD', true, 'Prix (MAD)'],
    ['Prix (MAD)', 'MAD', false, 'Prix'],
    ['Conditions (50 % réservation)', 'FCFA', false, 'Conditions (50 % réservation)'],
    ['  Tarif   public  ', 'FCFA', false, 'Tarif public'],
  ];
  it.each(cas)('%s / %s / %s', (libelle, devise, estMontant, attendu) => {
    expect(libelleAvecDevise(libelle, devise, estMontant)).toBe(attendu);
  });
});
