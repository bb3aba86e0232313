import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  champCompte, choisirCompteDemarrage, MESSAGES_PIN, MOTIF_DEMARRAGE, texteStatutPin,
  verifierDeverrouillage, type CompteVerrouillable,
} from './verrou';
import { SurveillanceInactivite } from './verrouInactivite';
import { reglesVerrou } from './verrou';
import { droitsDuRole, libelleRole } from './droits';

const compte = (id: string, identifiant: string, actif = true, role = 'operateur'): CompteVerrouillable => ({
  id, identifiant, nom_complet: identifiant.toUpperCase(), role, sel_hex: `sel-${id}`, pin_hash_hex: `h:123456:sel-${id}`, actif,
});
// A stand-in derivation: the real one is tested with the credentials.
const deriver = async (pin: string, sel: string): Promise<string> => `h:${pin}:${sel}`;

describe('start-up choice', () => {
  const comptes = [compte('b', 'awa'), compte('a', 'patron', true, 'proprietaire'), compte('c', 'ex', false)];
  it.each([
    ['no account: assistant', [], 'a', null, false],
    ['marker of an active account: unlocked', comptes, 'b', 'b', false],
    ['marker of a revoked account: locked on the first', comptes, 'c', 'a', true],
    ['marker of a deleted account: locked', comptes, 'zz', 'a', true],
    ['no marker: locked', comptes, null, 'a', true],
  ])('%s', (_n, liste, marqueur, attenduId, verrouille) => {
    const choix = choisirCompteDemarrage(liste, marqueur);
    expect([choix.compte?.id ?? null, choix.verrouille]).toEqual([attenduId, verrouille]);
    if (verrouille) expect(choix.motif).toBe(MOTIF_DEMARRAGE);
  });
});

describe('PIN screen', () => {
  it('offers a text field for one active account and a list, without revoked ones, for more', () => {
    expect(champCompte([compte('a', 'patron'), compte('b', 'ex', false)])).toEqual({ type: 'texte', initial: 'patron' });
    const liste = champCompte([compte('c', 'zoe'), compte('a', 'patron'), compte('b', 'ex', false)]);
    expect(liste).toEqual({
      type: 'liste', initial: 'patron',
      options: [{ valeur: 'patron', libelle: 'PATRON (patron)' }, { valeur: 'zoe', libelle: 'ZOE (zoe)' }],
    });
  });

  it.each([
    ['', '123456', MESSAGES_PIN.identifiantVide],
    ['patron', '12345', MESSAGES_PIN.pinInvalide],
    ['inconnu', '123456', MESSAGES_PIN.introuvable],
    ['ex', '123456', MESSAGES_PIN.revoque],
    ['patron', '654321', MESSAGES_PIN.incorrect],
  ])('"%s" / "%s" → %s', async (identifiant, pin, message) => {
    const r = await verifierDeverrouillage([compte('a', 'Patron'), compte('b', 'ex', false)], identifiant, pin, deriver);
    expect(r).toEqual({ ok: false, message });
  });

  it('finds the owner typed in any case (the caller normalises the input)', async () => {
    const r = await verifierDeverrouillage([compte('a', 'Patron')], 'patron', '123456', deriver);
    expect(r.ok && r.compte.id).toBe('a');
  });

  it('says how many digits are typed', () => {
    expect([0, 3, 6].map((n) => texteStatutPin(n, false))).toEqual([
      'Saisissez vos 6 chiffres', '3 / 6 chiffres saisis', 'PIN complet — prêt à déverrouiller',
    ]);
    expect(texteStatutPin(6, true)).toBe('Vérification sécurisée…');
  });
});

describe('rights', () => {
  it('unknown roles get the reader rights and label', () => {
    expect(droitsDuRole('admin')).toEqual(droitsDuRole('lecteur'));
    expect([libelleRole(undefined), libelleRole('gestionnaire')]).toEqual(['Lecteur', 'Gestionnaire']);
    expect(droitsDuRole('gestionnaire')).toMatchObject({ peutVoirAudit: true, peutGererEquipe: false, peutGererParametres: false });
  });
});

describe('inactivity lock (controlled clock)', () => {
  let motifs: string[];
  let surveillance: SurveillanceInactivite;
  beforeEach(() => {
    vi.useFakeTimers();
    motifs = [];
    surveillance = new SurveillanceInactivite((m) => motifs.push(m));
    surveillance.demarrer();
  });
  afterEach(() => {
    surveillance.arreter();
    vi.useRealTimers();
  });

  it('locks between 15 min and 15 min 15 s after the last activity, once', () => {
    vi.advanceTimersByTime(14 * 60_000);
    window.dispatchEvent(new Event('keydown'));
    vi.advanceTimersByTime(15 * 60_000 - 1);
    expect(motifs).toEqual([]);
    vi.advanceTimersByTime(15_001);
    expect(motifs).toEqual(["Verrouillage automatique après 15 minutes d'inactivité."]);
    expect(surveillance.active).toBe(false);
    vi.advanceTimersByTime(60 * 60_000);
    expect(motifs).toHaveLength(1);
  });

  it('ignores moves of the pointer: only presses count', () => {
    vi.advanceTimersByTime(10 * 60_000);
    window.dispatchEvent(new Event('pointermove'));
    vi.advanceTimersByTime(5 * 60_000 + 15_000);
    expect(motifs).toHaveLength(1);
  });

  it('locks on return after 15 minutes in the background, not after less', () => {
    const visibilite = (etat: 'hidden' | 'visible'): void => {
      Object.defineProperty(document, 'visibilityState', { value: etat, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    visibilite('hidden');
    vi.advanceTimersByTime(5 * 60_000);
    window.dispatchEvent(new Event('pointerdown'));
    visibilite('visible');
    expect(motifs).toEqual([]);
    visibilite('hidden');
    window.dispatchEvent(new Event('pointerdown'));
    vi.setSystemTime(Date.now() + 15 * 60_000); // the page slept: no timer ran meanwhile
    visibilite('visible');
    expect(motifs).toEqual(['Verrouillage automatique après 15 minutes en arrière-plan.']);
  });
});

describe('inactivity rules other than the main device\'s 15 minutes', () => {
  // The watcher once took a custom delay for its timer check only: the background check still
  // waited 15 minutes, and every message said "15 minutes" whatever the delay.
  afterEach(() => vi.useRealTimers());
  const visibilite = (etat: 'hidden' | 'visible'): void => {
    Object.defineProperty(document, 'visibilityState', { value: etat, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  };

  it.each([
    ['main device, 10 min', reglesVerrou(600_000), 10, "Verrouillage automatique après 10 minutes d'inactivité.", 'Verrouillage automatique après 10 minutes en arrière-plan.'],
    ['main device, default', reglesVerrou(), 15, "Verrouillage automatique après 15 minutes d'inactivité.", 'Verrouillage automatique après 15 minutes en arrière-plan.'],
  ])('%s: the timer and the return from the background both use the delay and name it', (_n, regles, min, texteInactivite, texteArrierePlan) => {
    vi.useFakeTimers();
    const motifs: string[] = [];
    const surveillance = new SurveillanceInactivite((m) => motifs.push(m), window, () => Date.now(), regles);
    surveillance.demarrer();
    vi.advanceTimersByTime(min * 60_000 - 1);
    expect(motifs).toEqual([]);
    vi.advanceTimersByTime(15_001);
    expect(motifs).toEqual([texteInactivite]);

    surveillance.demarrer();
    visibilite('hidden');
    vi.setSystemTime(Date.now() + min * 60_000 - 1); // asleep: no timer ran
    visibilite('visible');
    expect(motifs).toHaveLength(1);
    visibilite('hidden');
    vi.setSystemTime(Date.now() + min * 60_000);
    visibilite('visible');
    expect(motifs).toEqual([texteInactivite, texteArrierePlan]);
    surveillance.arreter();
  });
});
