// The laptop changed a contract's deposit while the phone changed its venue: the phone's "Garder ma
// version locale" used to put the old deposit back. Changes to different fields merge; only a field
// changed on both sides needs a choice.
import { describe, expect, it } from 'vitest';
import { champsRemplaces, fusionnerChamps, messageFusion, versionsAChoisir } from './fusion';

const T = 'prestations_mariages';
const base = {
  id: 'c1', op_uuid: 'op-3', version_enregistrement: 3, nom_client: 'Mariés Ngoma', lieu_ceremonie: 'Basilique Sainte-Anne',
  quantite: 1, prix_unitaire: 300000, montant_total: 300000, montant_verse: 100000, reste_a_payer: 200000, observations: '',
};

describe('merging two edits of one record', () => {
  // [case, phone's changes, laptop's changes, fields in conflict, fields of the merged record]
  it.each<[string, Record<string, unknown>, Record<string, unknown>, string[], Record<string, unknown>]>([
    ['different fields: both kept, the computed rest follows', { lieu_ceremonie: 'Salle Kintélé' }, { montant_verse: 150000, reste_a_payer: 150000 }, [],
      { lieu_ceremonie: 'Salle Kintélé', montant_verse: 150000, reste_a_payer: 150000 }],
    ['price here, deposit there: the rest is computed from both', { prix_unitaire: 400000, montant_total: 400000, reste_a_payer: 300000 }, { montant_verse: 150000, reste_a_payer: 150000 }, [],
      { prix_unitaire: 400000, montant_total: 400000, montant_verse: 150000, reste_a_payer: 250000 }],
    ['the same field to the same value: no conflict', { lieu_ceremonie: 'Salle Kintélé' }, { lieu_ceremonie: 'Salle Kintélé' }, [],
      { lieu_ceremonie: 'Salle Kintélé' }],
    ['the same field to different values: that field only', { lieu_ceremonie: 'Salle Kintélé', observations: 'drone' }, { lieu_ceremonie: 'Paroisse Saint-Pierre' }, ['lieu_ceremonie'],
      { lieu_ceremonie: 'Paroisse Saint-Pierre', observations: 'drone' }],
    ['a field added here only: kept', { numero_mobile: '+242 06 123 45 67' }, { montant_verse: 150000, reste_a_payer: 150000 }, [],
      { numero_mobile: '+242 06 123 45 67', montant_verse: 150000 }],
  ])('%s', (_n, ici, labas, conflit, attendu) => {
    const local = { ...base, ...ici, version_enregistrement: 4, op_uuid: 'op-tel' };
    const distant = { ...base, ...labas, version_enregistrement: 4, op_uuid: 'op-pc' };
    const f = fusionnerChamps(T, base, local, distant);
    expect(f.enConflit).toEqual(conflit);
    expect(f.fiche).toMatchObject({ ...attendu, op_uuid: 'op-pc', version_enregistrement: 4 });
  });

  it('the two dialog sides differ only in the disputed field', () => {
    const local = { ...base, lieu_ceremonie: 'Salle Kintélé', observations: 'drone' };
    const distant = { ...base, lieu_ceremonie: 'Paroisse Saint-Pierre', montant_verse: 150000, reste_a_payer: 150000 };
    const v = versionsAChoisir(T, fusionnerChamps(T, base, local, distant), local);
    expect(v.local).toMatchObject({ lieu_ceremonie: 'Salle Kintélé', observations: 'drone', montant_verse: 150000 });
    expect(v.distant).toMatchObject({ lieu_ceremonie: 'Paroisse Saint-Pierre', observations: 'drone', montant_verse: 150000 });
  });

  it('says in one line what was kept from each side', () => {
    const f = fusionnerChamps(T, base, { ...base, lieu_ceremonie: 'Salle' }, { ...base, montant_verse: 1, reste_a_payer: 299999 });
    expect(messageFusion(T, f)).toBe(
      "Fusion automatique : vos changements (Lieu / Paroisse / Salle) et ceux faits en parallèle sur l'appareil maître (Acompte / Encaissé) sont conservés.",
    );
  });

  it('on the main device, names the values a forced choice replaced, computed fields aside', () => {
    const stockee = { ...base, montant_verse: 150000, reste_a_payer: 150000, version_enregistrement: 5 };
    expect(champsRemplaces(T, stockee, { ...base, lieu_ceremonie: 'Salle', version_enregistrement: 6 })).toEqual(['lieu_ceremonie', 'montant_verse']);
    expect(champsRemplaces(T, stockee, { ...stockee, version_enregistrement: 6 })).toEqual([]);
    expect(champsRemplaces(T, undefined, stockee)).toEqual([]);
  });
});
