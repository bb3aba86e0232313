import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  MODULES,
  appliquerCalculs,
  calculerIndicateurs,
  champStatut,
  estChampMonetaire,
  moduleParId,
  moduleParTable,
  referenceFiche,
  valeursParDefaut,
} from './registre';
import { numeroAutomatique } from './formules';
import type { DefinitionModule } from './types';

afterEach(() => vi.useRealTimers());

function module(id: string): DefinitionModule {
  const m = moduleParId(id);
  if (!m) throw new Error(`module inconnu ${id}`);
  return m;
}

describe('registry shape', () => {
  it('keeps the five modules in order, each table unique and findable', () => {
    expect(MODULES.map((m) => m.id)).toEqual(['module1', 'module2', 'module3', 'module4', 'module5']);
    expect(MODULES.map((m) => m.table)).toEqual([
      'prestations_mariages',
      'forfaits_albums_photo',
      'materiel_photo_lumiere',
      'clients_equipe_photo',
      'caisse_photographe',
    ]);
    for (const m of MODULES) {
      expect(moduleParTable(m.table)).toBe(m);
      expect(moduleParId(m.id)).toBe(m);
    }
    expect(moduleParId('module6')).toBeUndefined();
    expect(moduleParTable('comptes')).toBeUndefined();
  });

  it.each(MODULES.map((m) => [m.id, m] as const))('%s is consistent with itself', (_id, m) => {
    const cles = m.champs.map((c) => c.cle);
    expect(new Set(cles).size).toBe(cles.length);
    for (const c of m.colonnes) expect(cles).toContain(c);
    expect(cles).toContain(m.triDefaut.colonne);
    expect(m.champs.filter((c) => c.type === 'statut').map((c) => c.cle)).toEqual(['statut']);
    expect(champStatut(m)?.cle).toBe('statut');
    const libelles = m.indicateurs.map((i) => i.libelle);
    expect(new Set(libelles).size).toBe(libelles.length);
    expect(m.exemples).toHaveLength(3);
    for (const ex of m.exemples) {
      for (const cle of Object.keys(ex)) expect(cles).toContain(cle);
      expect(typeof ex.observations).toBe('string');
    }
    expect(m.documents).toHaveLength(1);
  });
});

describe('automatic numbering', () => {
  // Local instants; the suffix is the last four digits of the millisecond clock.
  const cas: Array<[string, Date, number, string]> = [
    ['leading zeros kept', new Date(2026, 5, 15, 10, 0, 0), 42, 'PRE-2026-0042'],
    ['suffix 0000', new Date(2026, 0, 1, 0, 0, 1), 0, 'PRE-2026-0000'],
    ['four digits exactly', new Date(2026, 11, 31, 23, 59, 0), 9999, 'PRE-2026-9999'],
  ];
  it.each(cas)('%s', (_nom, date, fin, attendu) => {
    const t = date.getTime() - (date.getTime() % 10000) + fin;
    expect(numeroAutomatique('PRE', new Date(t))).toBe(attendu);
  });

  it('uses the local year and the module prefix in the defaults', () => {
    // Last millisecond of the local year: a UTC year would already read 2027 east of Greenwich.
    const t = new Date(2026, 11, 31, 23, 59, 59, 999).getTime();
    vi.useFakeTimers();
    vi.setSystemTime(t);
    const prefixes = MODULES.map((m) => String(valeursParDefaut(m)[m.colonnes[0]]).slice(0, 9));
    expect(prefixes).toEqual(['PRE-2026-', 'FOR-2026-', 'MAT-2026-', 'CLI-2026-', 'CAI-2026-']);
    expect(String(valeursParDefaut(module('module1')).numero_contrat)).toBe(
      `PRE-2026-${String(t % 10000).padStart(4, '0')}`,
    );
  });
});

describe('defaults of a new record', () => {
  it('fills module4 with first options, today and empty text', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 7, 9, 30));
    const v = valeursParDefaut(module('module4'));
    expect(v.role_contact).toBe('Couple mariés / Famille cliente');
    expect(v.statut).toBe('Client confirmé');
    expect(v.date_ajout).toBe('07/03/2026');
    expect(v.telephone).toBe('');
    expect(v.observations).toBe('');
  });
});

describe('computed fields', () => {
  const m1 = module('module1');
  const cas: Array<[string, Record<string, unknown>, number, number]> = [
    ['2 × 35000, 100000 paid: remainder never negative', { quantite: 2, prix_unitaire: 35000, montant_verse: 100000 }, 70000, 0],
    ['empty quantity', { quantite: '', prix_unitaire: 35000, montant_verse: 0 }, 0, 0],
    ['missing values', {}, 0, 0],
    ['negative quantity gives 0, not a credit', { quantite: -2, prix_unitaire: 1000, montant_verse: 500 }, 0, 0],
    ['non-numeric text counts as 0', { quantite: 'deux', prix_unitaire: 1000 }, 0, 0],
    ['partial payment', { quantite: 1, prix_unitaire: 350000, montant_verse: 200000 }, 350000, 150000],
  ];
  it.each(cas)('%s', (_nom, valeurs, total, reste) => {
    const r = appliquerCalculs(m1, valeurs);
    expect(r.montant_total).toBe(total);
    expect(r.reste_a_payer).toBe(reste);
  });

  it('recomputes the remainder from its inputs, not from a stale stored total', () => {
    const r = appliquerCalculs(m1, { quantite: 2, prix_unitaire: 1000, montant_total: 999999, montant_verse: 500 });
    expect(r.reste_a_payer).toBe(1500);
  });

  it('does not change the values it is given', () => {
    const valeurs = { quantite: 1, prix_unitaire: 10 };
    appliquerCalculs(m1, valeurs);
    expect(valeurs).toEqual({ quantite: 1, prix_unitaire: 10 });
  });
});

describe('indicators over the example records only', () => {
  const attendus: Record<string, Record<string, number | { montant: number }>> = {
    module1: {
      'Total total contrat': { montant: 650000 },
      'Reste à recouvrer': { montant: 150000 },
      'Contrats & Events (Réservé — Acompte reçu)': 1,
      'Total contrats & events': 3,
    },
    module2: { 'Total total pack': { montant: 505000 }, 'Forfaits & Albums (Formule phare)': 2, 'Total forfaits & albums': 3 },
    module3: {
      'Total valeur parc': { montant: 2920000 },
      'Matériel & Lumière (Opérationnel — Sac prêt)': 2,
      'Total matériel & lumière': 3,
    },
    module4: { 'Clients & Assistant (Client confirmé)': 1, 'Total clients & assistant': 3 },
    module5: { 'Total montant': { montant: 368000 }, 'Caisse Photo (Encaissée)': 1, 'Total caisse photo': 3 },
  };
  it.each(MODULES.map((m) => [m.id, m] as const))('%s', (id, m) => {
    const fiches = m.exemples.map((e) => appliquerCalculs(m, e));
    const lus = Object.fromEntries(
      calculerIndicateurs(m, fiches).map((i) => [i.libelle, i.estMontant ? { montant: i.valeur } : i.valeur]),
    );
    expect(lus).toEqual(attendus[id]);
  });

  it('leaves "Annulée" records out of money sums but counts them', () => {
    const m = module('module5');
    const fiches = [
      { montant: 1000, statut: 'Encaissée' },
      { montant: 5000, statut: 'Annulée' },
      { statut: 'Encaissée' },
    ];
    expect(calculerIndicateurs(m, fiches).map((i) => i.valeur)).toEqual([1000, 2, 3]);
  });
});

describe('reference of a record', () => {
  it('falls back to the first eight characters of the id', () => {
    const m = module('module1');
    expect(referenceFiche(m, { numero_contrat: 'LVN-EVT-001', id: 'abc' })).toBe('LVN-EVT-001');
    expect(referenceFiche(m, { numero_contrat: '', id: '0123456789abcdef' })).toBe('01234567');
  });
});

describe('amount test', () => {
  const cas: Array<[string, string, boolean]> = [
    ['prix_unitaire', 'montant', true],
    ['montant_total', 'calcule', true],
    ['reste_a_payer', 'calcule', true],
    ['valeur_parc', 'calcule', true],
    ['cout_labo', 'calcule', true],
    ['recette_jour', 'calcule', true],
    ['ratio', 'calcule', false],
    ['montant_verse', 'entier', false],
    ['total', 'texte', false],
  ];
  it.each(cas)('%s (%s) → %s', (cle, type, attendu) => {
    expect(estChampMonetaire(cle, type)).toBe(attendu);
  });
});
