import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Fiche } from '../modules/types';
import { baseVide } from '../stockage/aideTests';
import { obtenirBase } from '../stockage/base';
import { ecrireFichesTellesQuelles, enregistrerFiche, lireFiche, listerFiches, supprimerFiches } from '../stockage/fiches';
import { lireTombstones } from '../stockage/tombstonesBase';
import { lireJournal } from '../stockage/journal';
import { MESSAGE_PAQUET_INVALIDE, TAILLE_MAX_PAQUET } from './paquets';
import { effacerExemples } from '../stockage/exemples';
import {
  appliquerImportPaquet, exporterPaquetSync, importerPaquetSync, lireFichierPaquet, preparerImportPaquet, resoudreConflit,
} from './paquetsSync';

const T = 'prestations_mariages';
const C = 'clients_equipe_photo';
const MANUEL = readFileSync(resolve(process.cwd(), 'frontend/equipe/fixtures/paquet-manuel.json'), 'utf8');

beforeEach(async () => {
  await baseVide();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-12-01T02:05:12.344Z'));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const actions = async () => (await lireJournal()).map((e) => `${e.action} ${e.cible} ${e.details}`);
const stockee = (id: string, v: number, valeurs: Record<string, unknown>): Fiche => ({
  id, op_uuid: `op-local-${id}`, version_enregistrement: v, cree_le: '2026-09-01T09:00:00.000Z',
  modifie_le: '2026-11-22T09:00:00.000Z', est_exemple: false, est_formation: false, ...valeurs,
}) as Fiche;

/** This device before the hand-written package arrives. */
async function etatLocal(): Promise<void> {
  await ecrireFichesTellesQuelles(T, [
    stockee('commune-plus-recente', 2, { nom_client: 'Mariés Ngoma', lieu_ceremonie: 'Salle Kintélé' }),
    stockee('commune-en-conflit', 4, { nom_client: 'Mariés Okemba', lieu_ceremonie: 'Cathédrale' }),
    stockee('commune-plus-ancienne', 3, { nom_client: 'Nom actuel', lieu_ceremonie: 'Lieu actuel' }),
  ]);
  // Changed here after the other device deleted it: the deletion still wins.
  await enregistrerFiche(T, { id: 'supprimee-la-bas', nom_client: 'Modifiée ici' }, 'patron');
  // Deleted here, still in the package: it comes back.
  await enregistrerFiche(C, { id: 'revient-apres-suppression', nom: 'Labo' }, 'patron');
  await supprimerFiches(C, ['revient-apres-suppression'], 'patron');
}

describe('importing the hand-written package', () => {
  it('follows deletions, adds and replaces as received, counts nothing older, and returns the conflict', async () => {
    await etatLocal();
    const avant = (await lireJournal()).length;
    const r = await importerPaquetSync(MANUEL, 'patron');
    expect(r.message).toBe('Synchronisation : 2 ajouté(s), 1 mis à jour, 1 supprimé(s), 1 conflit(s) à arbitrer.');
    expect(r.conflits.map((c) => [c.table, c.id, c.source, c.local.lieu_ceremonie, c.distant.lieu_ceremonie])).toEqual([
      [T, 'commune-en-conflit', 'paquet', 'Cathédrale', 'Paroisse Saint-Pierre'],
    ]);
    const recue = JSON.parse(MANUEL).tables[T][0];
    expect(await lireFiche(T, 'paquet-nouvelle-fiche')).toEqual(recue);
    expect(await lireFiche(T, 'commune-plus-recente')).toMatchObject({ version_enregistrement: 3, nom_client: 'Mariés Ngoma (paquet)' });
    expect(await lireFiche(T, 'commune-plus-ancienne')).toMatchObject({ version_enregistrement: 3, nom_client: 'Nom actuel' });
    expect(await lireFiche(T, 'commune-en-conflit')).toMatchObject({ lieu_ceremonie: 'Cathédrale' });
    expect(await lireFiche(T, 'supprimee-la-bas')).toBeUndefined();
    expect(await lireFiche(C, 'revient-apres-suppression')).toMatchObject({ nom: 'Laboratoire Album Plus', version_enregistrement: 1 });
    // Every change is journalled with the store's own actions; the local tombstone of the record that came back stays.
    expect((await actions()).slice(avant).sort()).toEqual([
      `CREATION ${C}:revient-apres-suppression version=1`,
      `CREATION ${T}:paquet-nouvelle-fiche version=2`,
      `MODIFICATION ${T}:commune-plus-recente version=3`,
      'SYNC_TOMBSTONES sync_locale nb=1',
    ]);
    expect((await lireTombstones()).map((t) => `${t.table}:${t.id}`)).toEqual([
      `${C}:revient-apres-suppression`, `${T}:supprimee-la-bas`,
    ]);
  });

  it('finds the same conflicts again on a second import, since nothing was written for them', async () => {
    await etatLocal();
    await importerPaquetSync(MANUEL, 'patron');
    const r = await importerPaquetSync(MANUEL, 'patron');
    expect(r.message).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
  });

  it('refuses a file of the wrong shape without writing anything', async () => {
    const r = await importerPaquetSync(`{"tables": {"${T}": [{"id": "a"}, 7]}, "tombstones": []}`, 'patron');
    expect(r).toEqual({ ok: false, message: MESSAGE_PAQUET_INVALIDE, conflits: [] });
    expect(await listerFiches(T)).toEqual([]);
    expect(await lireJournal()).toEqual([]);
  });

  it('keeps what was applied when a later write fails', async () => {
    await etatLocal();
    const db = await obtenirBase();
    const original = db.transaction.bind(db);
    vi.spyOn(db, 'transaction').mockImplementation(((noms: string | string[], mode?: IDBTransactionMode) => {
      if (mode === 'readwrite' && [noms].flat().includes(C)) throw new Error('disque plein');
      return original(noms as never, mode);
    }) as typeof db.transaction);
    const r = await importerPaquetSync(MANUEL, 'patron');
    expect(r.message).toBe(MESSAGE_PAQUET_INVALIDE);
    expect(await lireFiche(T, 'supprimee-la-bas')).toBeUndefined();
    expect(await lireFiche(T, 'paquet-nouvelle-fiche')).toBeDefined();
  });

  it('refuses a huge file by its size, before reading it', async () => {
    const fichier = { size: TAILLE_MAX_PAQUET + 1, text: vi.fn() } as unknown as Blob;
    await expect(lireFichierPaquet(fichier)).rejects.toThrow(MESSAGE_PAQUET_INVALIDE);
    expect(fichier.text).not.toHaveBeenCalled();
  });
});

describe('asking before an import', () => {
  it('counts what the package would do, writing nothing, and says it is neither encrypted nor signed', async () => {
    await etatLocal();
    const avant = { journal: (await lireJournal()).length, fiches: await listerFiches(T), tombstones: await lireTombstones() };
    const plan = await preparerImportPaquet(MANUEL);
    expect([plan.ajouts, plan.remplacements, plan.suppressions, plan.conflits]).toEqual([2, 1, 1, 1]);
    expect(plan.message).toBe(
      'Ce paquet va ajouter 2 fiche(s), en remplacer 1, en supprimer 1, et 1 conflit(s) seront à arbitrer. Appliquer ? '
      + "Un paquet de synchronisation n'est ni chiffré ni signé : toute personne qui a le fichier peut le lire ou le modifier. N'importez qu'un fichier reçu directement d'un appareil de confiance.",
    );
    expect(await lireJournal()).toHaveLength(avant.journal);
    expect(await listerFiches(T)).toEqual(avant.fiches);
    expect(await lireTombstones()).toEqual(avant.tombstones);
  });

  it('a record saved here between the question and the answer is not written over', async () => {
    await etatLocal();
    const plan = await preparerImportPaquet(MANUEL);
    // Version 2 here when asked; saved to 3 and then 4 before the user agrees: the package's 3 must not win.
    await enregistrerFiche(T, { id: 'commune-plus-recente', nom_client: 'Mariés Ngoma (ici)' }, 'patron');
    await enregistrerFiche(T, { id: 'commune-plus-recente', nom_client: 'Mariés Ngoma (ici, encore)' }, 'patron');
    const r = await appliquerImportPaquet(plan, 'patron');
    expect(r.message).toBe('Synchronisation : 2 ajouté(s), 0 mis à jour, 1 supprimé(s), 1 conflit(s) à arbitrer.');
    expect(await lireFiche(T, 'commune-plus-recente')).toMatchObject({ version_enregistrement: 4, nom_client: 'Mariés Ngoma (ici, encore)' });
  });

  const avec = (f: Record<string, unknown>) => JSON.stringify({ tables: { [T]: [{ id: 'ok', version_enregistrement: 1 }, { id: 'forgee', ...f }] }, tombstones: [] });
  it.each([
    ['a negative version', { version_enregistrement: -1 }, 'version « -1 » refusée'],
    ['a version with a fraction', { version_enregistrement: 2.5 }, 'version « 2.5 » refusée'],
    ['a version beyond exact whole numbers', { version_enregistrement: 2 ** 60 }, 'refusée (nombre entier positif attendu)'],
    ['a version written as text', { version_enregistrement: '9' }, 'version « "9" » refusée'],
    ['a nested object', { version_enregistrement: 1, lieu_ceremonie: { a: { b: 1 } } }, 'le champ « lieu_ceremonie » n\'est pas une valeur simple'],
    ['a list', { version_enregistrement: 1, nom_client: ['a'] }, 'le champ « nom_client » n\'est pas une valeur simple'],
  ])('refuses a package carrying %s, with the reason, writing nothing', async (_n, champs, raison) => {
    const r = await importerPaquetSync(avec(champs), 'patron');
    expect(r.ok).toBe(false);
    expect(r.message).toContain(`${MESSAGE_PAQUET_INVALIDE} Fiche « forgee » : `);
    expect(r.message).toContain(raison);
    expect(await listerFiches(T)).toEqual([]);
  });

  it('a record sent as an example arrives as an ordinary record, which clearing the examples keeps', async () => {
    const texte = JSON.stringify({ tables: { [T]: [stockee('reelle-marquee', 3, { nom_client: 'Vrai client', est_exemple: true })] } });
    await importerPaquetSync(texte, 'patron');
    expect(await lireFiche(T, 'reelle-marquee')).toMatchObject({ est_exemple: false, version_enregistrement: 3 });
    expect(await effacerExemples('patron')).toBe(0);
    expect(await lireFiche(T, 'reelle-marquee')).toBeDefined();
  });
});

describe('settling a conflict', () => {
  it.each([
    ['local', 'CONFLIT_RESOLU_LOCAL', 'Cathédrale', 'Conflit résolu sur commune-en (version locale conservée).'],
    ['distant', 'CONFLIT_RESOLU_DISTANT', 'Paroisse Saint-Pierre', 'Conflit résolu sur commune-en (version distante appliquée).'],
  ] as const)('4 against 4 keeping %s stores 5 with a new operation and one entry', async (choix, action, lieu, message) => {
    await etatLocal();
    const [conflit] = (await importerPaquetSync(MANUEL, 'patron')).conflits;
    const avant = (await lireJournal()).length;
    const r = await resoudreConflit(conflit, choix, 'patron');
    expect(r.message).toBe(message);
    const f = await lireFiche(T, 'commune-en-conflit');
    expect(f).toMatchObject({ version_enregistrement: 5, lieu_ceremonie: lieu, modifie_le: '2026-12-01T02:05:12.344Z' });
    expect(f?.op_uuid).not.toBe(conflit.local.op_uuid);
    expect(f?.op_uuid).not.toBe(conflit.distant.op_uuid);
    expect((await actions()).slice(avant)).toEqual([`${action} ${T}:commune-en-conflit version=5`]);
    // The settled record now travels as a newer version: the other side's package no longer conflicts.
    expect((await importerPaquetSync(MANUEL, 'patron')).conflits).toEqual([]);
  });
});

describe('settling a conflict over a record that moved', () => {
  it.each([
    ['saved here while the dialog was open', async () => void (await enregistrerFiche(T, { id: 'commune-en-conflit', acompte: 90000 }, 'patron')), 5],
    ['raised far above by a pulled change', async () => {
      await ecrireFichesTellesQuelles(T, [stockee('commune-en-conflit', 9, { nom_client: 'Mariés Okemba', lieu_ceremonie: 'Cathédrale', op_uuid: 'op-tire' })]);
    }, 9],
  ])('%s: nothing is written, the conflict comes back over the stored record', async (_n, changer, vStockee) => {
    await etatLocal();
    const [conflit] = (await importerPaquetSync(MANUEL, 'patron')).conflits;
    await changer();
    const avant = await lireFiche(T, 'commune-en-conflit');
    const journal = (await lireJournal()).length;
    const r = await resoudreConflit(conflit, 'distant', 'patron');
    expect(r.fiche).toBeUndefined();
    expect(r.message).toBe("La fiche commune-en a changé sur cet appareil pendant l'arbitrage : comparez de nouveau les deux versions.");
    expect(r.aRevoir).toMatchObject({ id: 'commune-en-conflit', local: { version_enregistrement: vStockee }, distant: conflit.distant });
    expect(await lireFiche(T, 'commune-en-conflit')).toEqual(avant);
    expect(await lireJournal()).toHaveLength(journal);

    // Settled on what is stored now, the record goes above every version seen.
    const fin = await resoudreConflit(r.aRevoir!, 'distant', 'patron');
    expect(fin.fiche).toMatchObject({ version_enregistrement: vStockee + 1, lieu_ceremonie: 'Paroisse Saint-Pierre' });
  });
});

describe('exporting', () => {
  it('saves every non-training record and the tombstones, and says how many deletions it carries', async () => {
    await etatLocal();
    await enregistrerFiche(T, { id: 'formation', nom_client: 'Exercice' }, 'patron', true);
    const sauver = vi.fn(async (nom: string, _mime: string, _base64: string, _ouvrir: boolean) => ({ ok: true, chemin: nom, message: `Fichier « ${nom} » téléchargé.` }));
    const r = await exporterPaquetSync('AB12', sauver);
    expect(r.message).toBe('Paquet de synchronisation exporté (incluant 1 suppression(s)). Fichier « sync-lvn-1796090712344.json » téléchargé.');
    expect(sauver).toHaveBeenCalledWith('sync-lvn-1796090712344.json', 'application/json', expect.any(String), false);
    const base64 = String(sauver.mock.calls[0][2]);
    expect(new TextDecoder().decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)))).toBe(r.texte);
    const paquet = JSON.parse(r.texte ?? '');
    expect(paquet.tables[T].map((f: Fiche) => f.id).sort()).toEqual(
      ['commune-en-conflit', 'commune-plus-ancienne', 'commune-plus-recente', 'supprimee-la-bas'],
    );
    expect(paquet.tombstones).toHaveLength(1);
    const echec = await exporterPaquetSync('AB12', async () => ({ ok: false, message: 'Échec du téléchargement : non' }));
    expect(echec).toEqual({ ok: false, message: 'Échec du téléchargement : non' });
  });
});
