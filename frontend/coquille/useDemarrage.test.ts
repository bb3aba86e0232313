// What the frame does with the start's result: which screen shows, whether it waits for the screens
// loading beside it, and whether the records are counted now or after the first screen is drawn.
import { describe, expect, it } from 'vitest';
import { HorlogeControlee } from '../commun/horloge';
import { stockageMemoire } from '../commun/stockageLocal';
import { structureParDefaut } from '../documents/structure';
import type { ClientEquipe } from '../equipe/clientEquipe';
import { ServicePartage } from '../equipe/partage';
import { hoteReel } from '../hote';
import { MOTIF_DEMARRAGE, type ChoixDemarrage } from '../securite/verrou';
import type { ServicesCoquille } from '../services';
import { ServiceConflits } from '../services/conflits';
import { ServiceDonnees } from '../services/etatDonnees';
import { ServiceSession, type CompteLocal } from '../services/session';
import type { ResultatDemarrage } from './demarrage';
import { appliquerDemarrage } from './useDemarrage';

const compte = (id: string): CompteLocal =>
  ({ id, identifiant: id, nom_complet: id, role: 'proprietaire', sel_hex: '', pin_hash_hex: '', actif: true }) as CompteLocal;
const patron = compte('patron');
const awa = compte('awa');

function services(compteEquipe: CompteLocal | null): ServicesCoquille {
  return {
    session: new ServiceSession({ stockageSession: stockageMemoire(), lireComptes: async () => [] }),
    donnees: new ServiceDonnees({ enregistrerStructure: async () => undefined, compterFiches: async () => ({}) }),
    partage: new ServicePartage({ hote: hoteReel, horloge: new HorlogeControlee() }),
    clientEquipe: { get: () => ({ compte: compteEquipe }) } as unknown as ClientEquipe,
    conflits: new ServiceConflits(),
  };
}

const aucun: ChoixDemarrage<CompteLocal> = { compte: null, verrouille: false, motif: '' };

function resultat(r: Partial<ResultatDemarrage>): ResultatDemarrage {
  return {
    secondaire: false, comptes: [], choix: aucun, structure: structureParDefaut(), invitations: [],
    etatPartage: null, comptesFiches: null, ...r,
  };
}

describe('the start handed to the services', () => {
  it.each([
    ['a fresh device: the assistant, at once', resultat({}), null, 'assistant', true, true],
    ['a stored account: the PIN screen, at once',
      resultat({ comptes: [patron], choix: { compte: patron, verrouille: true, motif: MOTIF_DEMARRAGE } }), null, 'verrouille', true, true],
    ['a live session: the home screen, once the screens have joined, counted already',
      resultat({ comptes: [patron], choix: { compte: patron, verrouille: false, motif: '' }, comptesFiches: { module1: 4 } }), null, 'ouvert', false, false],
    ['a team device without a session: its login, which joins with the other screens',
      resultat({ secondaire: true, comptesFiches: {} }), null, 'secondaire', false, false],
    ['a team device whose tab kept its session: that account',
      resultat({ secondaire: true, comptesFiches: {} }), awa, 'ouvert', false, false],
  ] as const)('%s', (_cas, r, compteEquipe, phase, sansAttendreEcrans, compterApresPremierEcran) => {
    const s = services(compteEquipe);
    expect(appliquerDemarrage(s, r)).toEqual({ sansAttendreEcrans, compterApresPremierEcran });
    expect(s.session.get().phase).toBe(phase);
    if (compteEquipe) expect(s.session.get().compte).toBe(compteEquipe);
    expect(s.donnees.get().structure).toBe(r.structure);
    expect(s.donnees.get().comptesFiches).toEqual(r.comptesFiches ?? {});
  });

  it('hands the stored invitations to sharing, leaving out the entries without a code', () => {
    const s = services(null);
    appliquerDemarrage(s, resultat({ invitations: [{ code: '123456', statut: 'active' }, { statut: 'active' }, 'texte'] }));
    expect(s.partage.get().invitations.map((i) => [i.code, i.statut])).toEqual([['123456', 'active']]);
  });
});
