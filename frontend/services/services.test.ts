import { describe, expect, it } from 'vitest';
import { stockageMemoire } from '../commun/stockageLocal';
import { MOTIF_DEMARRAGE } from '../securite/verrou';
import { structureParDefaut, type Structure } from '../documents/structure';
import { ServiceConflits, type ConflitEnAttente } from './conflits';
import { ServiceDonnees } from './etatDonnees';
import { HorlogeControlee } from '../commun/horloge';
import { compteConnecte, droitsSession, ServiceSession, utilisateurSession, type CompteLocal } from './session';

const compte = (id: string, role: string, actif = true): CompteLocal =>
  ({ id, identifiant: id, nom_complet: id, role, sel_hex: '', pin_hash_hex: '', actif }) as CompteLocal;

describe('session service', () => {
  const patron = compte('a', 'proprietaire');
  const awa = compte('b', 'lecteur');

  it.each([
    ['no account: the assistant', false, [], { compte: null, verrouille: false, motif: '' }, 'assistant'],
    ['no live marker: locked', false, [patron], { compte: patron, verrouille: true, motif: MOTIF_DEMARRAGE }, 'verrouille'],
    ['a live marker: open', false, [patron], { compte: patron, verrouille: false, motif: '' }, 'ouvert'],
    ['team device without a session: its login', true, [], { compte: null, verrouille: false, motif: '' }, 'secondaire'],
  ] as const)('start: %s', (_n, secondaire, comptes, choix, phase) => {
    const s = new ServiceSession({ stockageSession: stockageMemoire(), lireComptes: async () => [] });
    s.demarrer(secondaire, comptes, choix);
    expect(s.get().phase).toBe(phase);
  });

  it('gives no account and no right while locked, and the account\'s own once unlocked', async () => {
    const marqueur = stockageMemoire();
    const s = new ServiceSession({ stockageSession: marqueur, lireComptes: async () => [patron, { ...awa, actif: false }] });
    s.demarrer(false, [patron, awa], { compte: patron, verrouille: true, motif: MOTIF_DEMARRAGE });
    expect([compteConnecte(s.get()), droitsSession(s.get()).peutEcrire, utilisateurSession(s.get())]).toEqual([null, false, 'proprietaire']);

    let avis = 0;
    s.subscribe(() => avis++);
    s.ouvrir(awa);
    expect([compteConnecte(s.get())?.id, droitsSession(s.get()).peutEcrire, utilisateurSession(s.get())]).toEqual(['b', false, 'b']);
    expect(marqueur.getItem('zerpal-session-uid')).toBe('b');

    await s.verrouiller('Session verrouillée manuellement.');
    expect([s.get().phase, s.get().motif, marqueur.getItem('zerpal-session-uid')]).toEqual(['verrouille', 'Session verrouillée manuellement.', null]);
    // The PIN screen offers the accounts as stored now: the collaborator was revoked meanwhile.
    expect(s.get().comptes.map((c) => c.actif)).toEqual([true, false]);
    expect(avis).toBe(3);
    expect(Object.isFrozen(s.get())).toBe(true);
  });
});

describe('data service', () => {
  it('applies each settings change to the settings as saved by the one before, in order', async () => {
    const ecrits: Structure[] = [];
    let liberer: () => void = () => undefined;
    const premiere = new Promise<void>((r) => { liberer = r; });
    const d = new ServiceDonnees({
      enregistrerStructure: async (s) => {
        if (ecrits.length === 0) await premiere; // the first write is slow
        ecrits.push(s);
      },
      compterFiches: async () => ({}),
    });
    const a = d.modifierStructure((s) => ({ ...s, apposerCachet: true }), 'patron');
    const b = d.modifierStructure((s) => ({ ...s, afficherLogo: true }), 'patron');
    liberer();
    await Promise.all([a, b]);
    expect(ecrits.map((s) => [s.apposerCachet, s.afficherLogo])).toEqual([[true, false], [true, true]]);
    expect(d.get().structure).toMatchObject({ apposerCachet: true, afficherLogo: true });
  });

  it('a failed save leaves the copy unchanged and does not block the next one', async () => {
    let echouer = true;
    const d = new ServiceDonnees({
      enregistrerStructure: async () => { if (echouer) throw new Error('Quota dépassé'); },
      compterFiches: async () => { throw new Error('base fermée'); },
    });
    d.definirComptes({ module1: 3 });
    await expect(d.modifierStructure({ ...structureParDefaut(), nomOrganisme: 'X' }, 'patron')).rejects.toThrow('Quota dépassé');
    expect(d.get().structure.nomOrganisme).toBe('Mon Entreprise');
    echouer = false;
    await d.modifierStructure((s) => ({ ...s, nomOrganisme: 'Studio' }), 'patron');
    expect(d.get().structure.nomOrganisme).toBe('Studio');
    await d.rafraichirComptes();
    expect(d.get().comptesFiches).toEqual({ module1: 3 });
  });
});

describe('pending conflicts', () => {
  const conflit = (id: string): ConflitEnAttente => ({ table: 'clients', id, local: { id }, distant: { id }, source: 'wifi' });

  it('keeps arrival order, removes what is resolved, and drops everything when put off', () => {
    const c = new ServiceConflits();
    const [x, y, z] = [conflit('x'), conflit('y'), conflit('z')];
    c.ajouter(x, y);
    c.ajouter(z);
    c.resoudre(x);
    expect(c.get().map((k) => k.id)).toEqual(['y', 'z']);
    let avis = 0;
    c.subscribe(() => avis++);
    c.resoudre(x); // already gone: nothing changes
    c.toutReporter();
    expect([c.get(), avis]).toEqual([[], 1]);
  });
});

describe('controlled clock', () => {
  it('runs due repetitions in time order and stops a cancelled one', () => {
    const h = new HorlogeControlee(1000);
    const vu: string[] = [];
    const arreterA = h.repeter(() => vu.push(`a@${h.maintenant()}`), 2000);
    h.repeter(() => vu.push(`b@${h.maintenant()}`), 3000);
    h.avancer(6000);
    arreterA();
    h.avancer(3000);
    expect(vu).toEqual(['a@3000', 'b@4000', 'a@5000', 'a@7000', 'b@7000', 'b@10000']);
  });
});
