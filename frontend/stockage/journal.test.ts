import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { baseVide } from './aideTests';
import { obtenirBase } from './base';
import { ajouterJournal, HASH_INITIAL, lireJournal, lireJournalRecent, verifierJournal, type EntreeJournal } from './journal';

beforeEach(async () => {
  await baseVide();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-12-01T08:00:00.000Z'));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** Appends n entries, one millisecond apart, with details "n=<i>". */
async function remplir(n: number): Promise<EntreeJournal[]> {
  const entrees: EntreeJournal[] = [];
  for (let i = 0; i < n; i++) {
    entrees.push(await ajouterJournal('patron', 'CREATION', `prestations_mariages:${i}`, `n=${i}`));
    vi.setSystemTime(Date.now() + 1);
  }
  return entrees;
}

async function remplacer(entree: EntreeJournal): Promise<void> {
  await (await obtenirBase()).put('journal', entree);
}

/** Makes every new journal id sort before the previous one, so key order is the reverse of append order. */
function idsDecroissants(): void {
  let n = 1000;
  vi.spyOn(crypto, 'randomUUID').mockImplementation(() => `id-${n--}` as ReturnType<typeof crypto.randomUUID>);
}

describe('append', () => {
  it('chains from 64 zeros and hashes the six fields joined by "|", unescaped', async () => {
    const a = await ajouterJournal('patron', 'MAJ_PARAMETRES', 'structure', 'Studio | Lumière');
    expect(a.hash_precedent).toBe(HASH_INITIAL);
    const texte = `${HASH_INITIAL}|2026-12-01T08:00:00.000Z|patron|MAJ_PARAMETRES|structure|Studio | Lumière`;
    expect(a.hash_courant).toBe(createHash('sha256').update(texte, 'utf8').digest('hex'));
    const b = await ajouterJournal('patron', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete');
    expect(b.hash_precedent).toBe(a.hash_courant);
    expect(await verifierJournal()).toEqual({ intact: true, total: 2 });
  });

  it('never chains two concurrent appends to the same entry', async () => {
    await Promise.all(Array.from({ length: 10 }, (_, i) => ajouterJournal('patron', 'CREATION', 't', `n=${i}`)));
    expect(await verifierJournal()).toEqual({ intact: true, total: 10 });
  });
});

describe('verification', () => {
  it('finds an empty journal intact', async () => {
    expect(await verifierJournal()).toEqual({ intact: true, total: 0 });
  });

  const champs = ['horodatage', 'utilisateur', 'action', 'cible', 'details', 'hash_precedent', 'hash_courant'] as const;
  it.each(champs)('reports a change of %s at its entry', async (champ) => {
    const entrees = await remplir(5);
    const k = 2;
    // Same length and same order for the time stamp: only the content differs.
    const valeur = champ === 'horodatage' ? entrees[k].horodatage.replace('.002Z', '.002Z ') : `${entrees[k][champ]}x`;
    await remplacer({ ...entrees[k], [champ]: valeur });
    expect(await verifierJournal()).toEqual({ intact: false, total: 5, anomalieIndex: k });
  });

  it('reports a deleted middle entry at its position, and misses a deleted last entry', async () => {
    const entrees = await remplir(5);
    const db = await obtenirBase();
    await db.delete('journal', entrees[4].id);
    expect(await verifierJournal()).toEqual({ intact: true, total: 4 });
    await db.delete('journal', entrees[1].id);
    expect(await verifierJournal()).toEqual({ intact: false, total: 3, anomalieIndex: 1 });
  });
});

describe('entries of the same instant', () => {
  // The failure: in the same millisecond, the time index returns entries by id, not by
  // append order, and the chain would then look broken (or the next append would chain to
  // the wrong entry).
  it('keep their append order for the chain, the check and the recent list', async () => {
    idsDecroissants();
    for (let i = 0; i < 6; i++) await ajouterJournal('patron', 'CREATION', 't', `n=${i}`);
    vi.setSystemTime(Date.now() + 1);
    await ajouterJournal('patron', 'MODIFICATION', 't', 'n=6');

    const ordre = (await lireJournal()).map((e) => e.details);
    expect(ordre).toEqual(['n=0', 'n=1', 'n=2', 'n=3', 'n=4', 'n=5', 'n=6']);
    expect(await verifierJournal()).toEqual({ intact: true, total: 7 });
    expect((await lireJournalRecent(3)).map((e) => e.details)).toEqual(['n=6', 'n=5', 'n=4']);
  });
});

describe('most recent entries', () => {
  it('gives the 80 newest, newest first', async () => {
    await remplir(100);
    const recentes = await lireJournalRecent();
    expect(recentes).toHaveLength(80);
    expect(recentes[0].details).toBe('n=99');
    expect(recentes[79].details).toBe('n=20');
  });
});

describe('a clock set back', () => {
  // The failure: the chain followed the instants, so after the user corrected a clock that ran
  // ahead, every later check reported tampering for ever, and new entries chained to the
  // entry with the latest instant instead of the last one appended.
  it('is no anomaly: the chain, the next append and the recent list follow the append order', async () => {
    await remplir(3);
    vi.setSystemTime(new Date('2026-11-30T08:00:00.000Z'));
    const apres = await remplir(2);
    expect(await verifierJournal()).toEqual({ intact: true, total: 5 });
    expect((await lireJournal()).map((e) => e.details)).toEqual(['n=0', 'n=1', 'n=2', 'n=0', 'n=1']);
    const suivante = await ajouterJournal('patron', 'MODIFICATION', 't', 'n=9');
    expect(suivante.hash_precedent).toBe(apres[1].hash_courant);
    expect((await lireJournalRecent(2)).map((e) => e.details)).toEqual(['n=9', 'n=1']);
    expect(await verifierJournal()).toEqual({ intact: true, total: 6 });
  });

  it('still reports two entries put in another order by their ranks', async () => {
    const entrees = await remplir(4);
    await remplacer({ ...entrees[1], rang_ajout: entrees[2].rang_ajout });
    await remplacer({ ...entrees[2], rang_ajout: entrees[1].rang_ajout });
    expect(await verifierJournal()).toEqual({ intact: false, total: 4, anomalieIndex: 1 });
  });
});

describe('a long journal checked in slices', () => {
  it('reports its progress slice after slice and finds the same anomaly as a full check', async () => {
    const entrees = await remplir(7);
    const suivi: [number, number][] = [];
    expect(await verifierJournal((v, t) => suivi.push([v, t]), 3)).toEqual({ intact: true, total: 7 });
    expect(suivi).toEqual([[0, 7], [3, 7], [6, 7], [7, 7]]);
    // The anomaly sits in the second slice; its position counts the entries of the first.
    await remplacer({ ...entrees[4], details: 'n=x' });
    expect(await verifierJournal(undefined, 3)).toEqual({ intact: false, total: 7, anomalieIndex: 4 });
  });

  it('never reads more than one slice at a time', async () => {
    await remplir(7);
    const parIndex = vi.spyOn(IDBIndex.prototype, 'getAll');
    const lectures = vi.spyOn(IDBObjectStore.prototype, 'getAll');
    expect(await verifierJournal(undefined, 3)).toEqual({ intact: true, total: 7 });
    expect(parIndex).not.toHaveBeenCalled();
    expect(lectures).toHaveBeenCalledTimes(3);
    for (const [plage] of lectures.mock.calls) expect(plage).toBeInstanceOf(IDBKeyRange);
  });

  it('reads every entry whatever its key, in slices of consecutive keys', async () => {
    // The slices split the keys by their first hexadecimal digits; keys of any other shape
    // still fall in the first or the last one.
    const ids = ['0000', '00', '', 'ZZ', '7fff-x', '8000', 'a1', 'ffff', 'ffffff', 'zz', '\u00e9t\u00e9'];
    let n = 0;
    vi.spyOn(crypto, 'randomUUID').mockImplementation(() => ids[n++] as ReturnType<typeof crypto.randomUUID>);
    const entrees = await remplir(ids.length);
    expect(await verifierJournal(undefined, 2)).toEqual({ intact: true, total: ids.length });
    await remplacer({ ...entrees[9], details: 'n=x' });
    expect(await verifierJournal(undefined, 2)).toEqual({ intact: false, total: ids.length, anomalieIndex: 9 });
  });

  it('still places an entry whose rank was removed by hand', async () => {
    // Without a rank the entry is missing from the rank index: slices would never see it.
    const entrees = await remplir(4);
    const { rang_ajout: _retire, ...sansRang } = entrees[2];
    await remplacer(sansRang as EntreeJournal);
    expect(await verifierJournal(undefined, 2)).toEqual({ intact: false, total: 4, anomalieIndex: 0 });
  });
});
