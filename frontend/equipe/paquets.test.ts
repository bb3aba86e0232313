import { describe, expect, it } from 'vitest';
import type { Fiche } from '../modules/types';
import {
  MESSAGE_PAQUET_INVALIDE, comparerPaquet, construirePaquet, ficheResolue, lignesConflit, lirePaquet, nomFichierPaquet,
  serialiserPaquet, titreConflits, ficheTireeSure,
} from './paquets';

const T = 'prestations_mariages';
const fiche = (id: string, v: number | undefined, extra: Record<string, unknown> = {}): Fiche => ({
  id, version_enregistrement: v, op_uuid: `op-${id}-${v}`, cree_le: '2026-01-01T00:00:00.000Z',
  modifie_le: '2026-01-02T00:00:00.000Z', est_exemple: false, est_formation: false, nom_client: 'A', ...extra,
}) as Fiche;

/** What the comparison does with one package record against one local record (or none). */
function issue(local: Fiche | undefined, recue: Fiche): string {
  const c = comparerPaquet(local ? [local] : [], [recue], T);
  return [c.aAjouter.length && 'ajout', c.aRemplacer.length && 'remplacement', c.conflits.length && 'conflit']
    .filter(Boolean).join(',') || 'rien';
}

describe('comparerPaquet', () => {
  it.each<[string, Fiche | undefined, Fiche, string]>([
    ['only in the package', undefined, fiche('a', 7), 'ajout'],
    ['3 over a local 2', fiche('a', 2), fiche('a', 3, { nom_client: 'B' }), 'remplacement'],
    ['2 under a local 3, not counted', fiche('a', 3), fiche('a', 2, { nom_client: 'B' }), 'rien'],
    ['equal, other modifie_le and op_uuid only', fiche('a', 4), { ...fiche('a', 4), modifie_le: 'x', op_uuid: 'y' }, 'rien'],
    ['equal, other cree_le', fiche('a', 4), { ...fiche('a', 4), cree_le: '2025-05-05T00:00:00.000Z' }, 'conflit'],
    ['equal, other est_exemple', fiche('a', 4), { ...fiche('a', 4), est_exemple: true }, 'conflit'],
    ['equal, field only in the package', fiche('a', 4), fiche('a', 4, { remarque: '' }), 'conflit'],
    ['equal, field only here', fiche('a', 4, { remarque: null }), fiche('a', 4), 'conflit'],
    ['equal, same nested value', fiche('a', 4, { l: [1, { x: 2 }] }), fiche('a', 4, { l: [1, { x: 2 }] }), 'rien'],
    ['equal, other nested value', fiche('a', 4, { l: [1, { x: 2 }] }), fiche('a', 4, { l: [1, { x: 3 }] }), 'conflit'],
    ['versions missing on both sides, same content', fiche('a', undefined), fiche('a', undefined), 'rien'],
  ])('%s', (_nom, local, recue, attendu) => {
    expect(issue(local, recue)).toBe(attendu);
  });

  it('reports examples generated on two devices as conflicts, in package order, with the package as the other side', () => {
    const ici = [fiche('ex-2', 1, { est_exemple: true }), fiche('ex-1', 1, { est_exemple: true })];
    const recues = ['ex-1', 'ex-2'].map((id) => ({ ...fiche(id, 1, { est_exemple: true }), cree_le: '2026-03-03T10:00:00.000Z' }));
    const c = comparerPaquet(ici, recues, T);
    expect(c.conflits.map((x) => [x.id, x.source, x.distant === recues[x.id === 'ex-1' ? 0 : 1]])).toEqual([
      ['ex-1', 'paquet', true], ['ex-2', 'paquet', true],
    ]);
    expect(c.aAjouter).toEqual([]);
    expect(c.aRemplacer).toEqual([]);
  });
});

describe('ficheResolue', () => {
  it.each<[number | undefined, number | undefined, 'local' | 'distant', number]>([
    [4, 4, 'local', 5],
    [4, 4, 'distant', 5],
    [2, 6, 'local', 7],
    [undefined, undefined, 'distant', 2],
  ])('local v%s, other v%s, keeping %s: v%s', (vl, vd, choix, attendu) => {
    const local = fiche('a', vl, { nom_client: 'ici' });
    const distant = fiche('a', vd, { nom_client: 'là-bas' });
    const r = ficheResolue({ table: T, id: 'a', local, distant, source: 'paquet' }, choix, 'op-neuf', '2026-12-01T00:00:00.000Z');
    expect(r).toMatchObject({
      id: 'a', version_enregistrement: attendu, op_uuid: 'op-neuf', modifie_le: '2026-12-01T00:00:00.000Z',
      nom_client: choix === 'local' ? 'ici' : 'là-bas', cree_le: '2026-01-01T00:00:00.000Z',
    });
  });
});

describe('package text', () => {
  it('keeps the keys in order, two-space indentation, leaves training records out, names the file by its instant', () => {
    const instant = new Date('2026-12-01T02:05:12.344Z');
    const p = construirePaquet({ [T]: [fiche('a', 1), fiche('f', 1, { est_formation: true })] }, [
      { table: T, id: 'z', deleted_at: 'x', deleted_by: 'y' },
    ], 'AB12', instant);
    const texte = serialiserPaquet(p);
    expect(Object.keys(JSON.parse(texte))).toEqual(['version_format', 'appareil_emetteur', 'genere_le', 'tables', 'tombstones']);
    expect(texte.split('\n')[1]).toBe('  "version_format": 1,');
    expect(Object.keys(p.tables)[0]).toBe(T);
    expect(p.tables[T].map((f) => f.id)).toEqual(['a']);
    expect(p.genere_le).toBe('2026-12-01T02:05:12.344Z');
    expect(nomFichierPaquet(instant)).toBe('sync-lvn-1796090712344.json');
  });

  it.each([
    ['not JSON', '{"tables": '],
    ['an array', '[]'],
    ['a number', '42'],
    ['tables as a list', '{"tables": []}'],
    ['a table that is not a list', `{"tables": {"${T}": {"id": "a"}}}`],
    ['a record without an id', `{"tables": {"${T}": [{"nom_client": "A"}]}}`],
    ['a record that is a number', `{"tables": {"${T}": [3]}}`],
    ['tombstones as an object', '{"tombstones": {}}'],
  ])('refuses %s', (_nom, texte) => {
    expect(() => lirePaquet(texte)).toThrow(MESSAGE_PAQUET_INVALIDE);
  });

  it('takes a package without tables or tombstones as far as it goes, and ignores unknown tables', () => {
    expect(lirePaquet('{"version_format": 1}')).toEqual({ tables: {}, tombstones: null });
    expect(lirePaquet('{"tables": {"inconnue": 5}, "tombstones": []}')).toEqual({ tables: {}, tombstones: [] });
  });
});

describe('a record pulled from a team device', () => {
  it('keeps its simple fields only and is never an example', () => {
    const tiree = ficheTireeSure({ id: 'a', version_enregistrement: 3, nom_client: 'Kaba', acompte: 5000, solde: null, est_exemple: true, piege: { a: [[[1]]] }, liste: [1] });
    expect(tiree).toEqual({ id: 'a', version_enregistrement: 3, nom_client: 'Kaba', acompte: 5000, solde: null, est_exemple: false });
  });
});

describe('dialog rows', () => {
  it('labels fields from the module, skips the envelope, shows "—" for missing or null and marks differences', () => {
    const local = fiche('a', 4, { nom_client: 'Kaba', remarque: '', acompte: null });
    const distant = fiche('a', 4, { nom_client: 'Kaba', remarque: 'x', inconnu: 3 });
    expect(lignesConflit({ table: T, local, distant })).toEqual([
      { cle: 'nom_client', libelle: 'Mariés / Famille', local: 'Kaba', distant: 'Kaba', differe: false },
      { cle: 'remarque', libelle: expect.any(String), local: '', distant: 'x', differe: true },
      { cle: 'acompte', libelle: expect.any(String), local: '—', distant: '—', differe: false },
      { cle: 'inconnu', libelle: 'inconnu', local: '—', distant: '3', differe: true },
    ]);
    expect([titreConflits(1), titreConflits(3)]).toEqual([
      'Conflit de synchronisation (1 restant)', 'Conflit de synchronisation (3 restants)',
    ]);
  });
});
