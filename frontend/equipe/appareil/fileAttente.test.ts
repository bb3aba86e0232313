// The queue of a team device: stored whole for every account of the browser, kept in this page when
// the browser refuses it, sent without the tags this device keeps for itself.

import { describe, expect, it } from 'vitest';
import { HorlogeControlee } from '../../commun/horloge';
import { stockageMemoire } from '../../commun/stockageLocal';
import { ClientEquipe } from '../clientEquipe';
import {
  ajouterALaFile, CLE_FILE_HORS_LIGNE, FileEquipe, fileDuCompte, lireFile, mutationFilaire, remplacerPartDuCompte, type MutationEnFile,
} from './fileAttente';

describe('team device client', () => {
  const upsert = (op: string, id: string): MutationEnFile => ({ op_uuid: op, type: 'upsert', table: 'clients', record: { id }, cree_le: '2026-12-01T00:00:00.000Z' });
  const client = (local = stockageMemoire(), session = stockageMemoire()) =>
    new ClientEquipe({ stockageLocal: local, stockageSession: session, fetch: () => Promise.reject(new Error('hors ligne')), horloge: new HorlogeControlee() });

  it('queues by operation id: the same op_uuid replaces the earlier one and goes last', () => {
    const file = [upsert('1', 'a'), upsert('2', 'b')];
    expect(ajouterALaFile(file, upsert('1', 'a2')).map((m) => [m.op_uuid, m.type === 'upsert' ? m.record.id : m.id])).toEqual([['2', 'b'], ['1', 'a2']]);
  });

  it('keeps the queue in the browser and the token in the tab', () => {
    const local = stockageMemoire();
    const session = stockageMemoire();
    const c = client(local, session);
    c.definirJeton('t'.repeat(64));
    c.mettreEnFile(upsert('1', 'a'));
    // Another tab of the browser queued a change meanwhile: it is kept.
    const autre = JSON.parse(local.getItem(CLE_FILE_HORS_LIGNE)!) as unknown[];
    local.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify([...autre, { ...upsert('9', 'z') }, { type: 'illisible' }]));
    c.mettreEnFile({ op_uuid: '2', type: 'delete', table: 'clients', id: 'b', cree_le: '2026-12-01T00:00:01.000Z' });
    expect(c.get().file.map((m) => m.op_uuid)).toEqual(['1', '9', '2']);

    const apresRechargement = client(local, session);
    apresRechargement.restaurer();
    expect([apresRechargement.get().jeton, apresRechargement.get().file.length]).toEqual(['t'.repeat(64), 3]);
    apresRechargement.definirJeton(null);
    expect(session.getItem('zerpal-wifi-secondary-token')).toBeNull();

    const autreOnglet = client(local, stockageMemoire());
    autreOnglet.restaurer();
    expect([autreOnglet.get().jeton, autreOnglet.get().file.length]).toEqual([null, 3]);
  });
});

describe('the queue per account', () => {
  const m = (op: string, compte?: string): MutationEnFile => ({ op_uuid: op, type: 'delete', table: 'clients', id: op, cree_le: '', ...(compte ? { compte } : {}) });
  const ops = (file: readonly MutationEnFile[]) => file.map((x) => x.op_uuid);

  it('an account sends its own changes and the untagged ones; replacing its part keeps the others in place', () => {
    const file = [m('1', 'awa'), m('2', 'moussa'), m('3'), m('4', 'awa')];
    expect(ops(fileDuCompte(file, 'awa'))).toEqual(['1', '3', '4']);
    expect(ops(fileDuCompte(file, 'moussa'))).toEqual(['2', '3']);
    expect(ops(remplacerPartDuCompte(file, [m('4', 'awa'), m('5', 'awa')], 'awa'))).toEqual(['2', '4', '5']);
    expect(ops(remplacerPartDuCompte(file, [], 'moussa'))).toEqual(['1', '4']);
  });

  it('travels without the account tag and the starting record', () => {
    const u: MutationEnFile = { op_uuid: 'o', type: 'upsert', table: 't', record: { id: 'a' }, base_version: 2, base: { id: 'a' }, cree_le: 'x', compte: 'awa' };
    expect(mutationFilaire(u)).toEqual({ op_uuid: 'o', type: 'upsert', table: 't', record: { id: 'a' }, base_version: 2, cree_le: 'x' });
    expect(mutationFilaire(m('d', 'awa'))).toEqual({ op_uuid: 'd', type: 'delete', table: 'clients', id: 'd', cree_le: '' });
  });

  it('reads what it can of a damaged stored queue', () => {
    const stockage = stockageMemoire();
    stockage.setItem(CLE_FILE_HORS_LIGNE, '{pas du json');
    expect(lireFile(stockage)).toEqual([]);
    stockage.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify([m('1'), { op_uuid: 2 }, { ...m('3'), type: 'upsert' }, m('4', 'awa')]));
    expect(ops(lireFile(stockage))).toEqual(['1', '4']);
  });

  it('when the browser refuses to store it, this page\'s copy is the queue until storage works again', () => {
    let refuse = true;
    const stockage = stockageMemoire();
    const faible = { ...stockage, getItem: (k: string) => stockage.getItem(k), removeItem: (k: string) => stockage.removeItem(k), setItem: (k: string, v: string) => void (refuse || stockage.setItem(k, v)) };
    const ecritures: boolean[] = [];
    const f = new FileEquipe(faible, (_file, stockee) => ecritures.push(stockee));
    expect(f.ajouter(m('1'), 'awa')).toBe(false);
    expect(f.ajouter(m('2'), 'awa')).toBe(false);
    expect(ops(f.toute())).toEqual(['1', '2']);
    refuse = false;
    expect(f.ajouter(m('3'), 'awa')).toBe(true);
    expect(ops(lireFile(stockage))).toEqual(['1', '2', '3']);
    expect(ecritures).toEqual([false, false, true]);
  });
});
