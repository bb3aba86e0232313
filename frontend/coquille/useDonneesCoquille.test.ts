// The data the screens see, wired to sharing: a settings save tells sharing only when it succeeded,
// the counts come from the store or a team device's snapshot, and a team device settles a network
// conflict through its client and a package's one here.
import { describe, expect, it, vi } from 'vitest';
import { HorlogeControlee } from '../commun/horloge';
import { structureParDefaut } from '../documents/structure';
import type { ClientEquipe } from '../equipe/clientEquipe';
import { ServicePartage } from '../equipe/partage';
import type { ConflitPaquet } from '../equipe/paquets';
import { hoteReel } from '../hote';
import { MODULES } from '../modules/registre';
import type { Fiche } from '../modules/types';
import type { ServicesCoquille } from '../services';
import { ServiceConflits } from '../services/conflits';
import { ServiceDonnees } from '../services/etatDonnees';
import { ServiceSession } from '../services/session';
import { stockageMemoire } from '../commun/stockageLocal';
import { enregistreurStructure, MESSAGE_STRUCTURE_ENREGISTREE, rafraichisseurComptes, resolveurConflits } from './useDonneesCoquille';

const resoudreIci = vi.hoisted(() => vi.fn(async () => ({ message: 'résolu ici' })));
vi.mock('../equipe/paquetsSync', () => ({ resoudreConflit: resoudreIci }));

function services(o: { ecrire?: () => Promise<void>; compter?: () => Promise<Record<string, number>>; client?: Partial<ClientEquipe> } = {}) {
  const partage = new ServicePartage({ hote: hoteReel, horloge: new HorlogeControlee() });
  const apresChangementLocal = vi.spyOn(partage, 'apresChangementLocal');
  const s: ServicesCoquille = {
    session: new ServiceSession({ stockageSession: stockageMemoire(), lireComptes: async () => [] }),
    donnees: new ServiceDonnees({ enregistrerStructure: o.ecrire ?? (async () => undefined), compterFiches: o.compter ?? (async () => ({})) }),
    partage,
    clientEquipe: (o.client ?? {}) as ClientEquipe,
    conflits: new ServiceConflits(),
  };
  return { s, apresChangementLocal };
}

describe('settings save', () => {
  it.each([
    ['saved, with the default message', undefined, undefined, { ok: true, message: MESSAGE_STRUCTURE_ENREGISTREE }, 1],
    ['saved, with the card\'s own message', undefined, 'Visuel importé.', { ok: true, message: 'Visuel importé.' }, 1],
    ['refused by the store', new Error('disque plein'), undefined,
      { ok: false, message: 'Enregistrement des paramètres impossible : disque plein' }, 0],
  ])('%s', async (_cas, echec, message, attendu, partages) => {
    const { s, apresChangementLocal } = services({ ecrire: async () => { if (echec) throw echec; } });
    const avant = s.donnees.get().structure;
    const r = await enregistreurStructure(s, 'patron')((actuelle) => ({ ...actuelle, nomOrganisme: 'Studio Lumière' }), message);
    expect(r).toEqual(attendu);
    expect(apresChangementLocal).toHaveBeenCalledTimes(partages);
    expect(s.donnees.get().structure).toEqual(echec ? avant : { ...structureParDefaut(), nomOrganisme: 'Studio Lumière' });
  });
});

describe('record counts', () => {
  it('a team device counts its snapshot, training records left out; the main device asks the store', async () => {
    const m = MODULES[0];
    const tables = { [m.table]: [{ id: 'a' }, { id: 'b' }, { id: 'c', est_formation: true }] };
    const equipe = services({ client: { get: () => ({ tables }) } as unknown as Partial<ClientEquipe>, compter: async () => ({ [m.id]: 99 }) });
    rafraichisseurComptes(equipe.s, true)();
    expect(equipe.s.donnees.get().comptesFiches[m.id]).toBe(2);

    const maitre = services({ compter: async () => ({ [m.id]: 7 }) });
    rafraichisseurComptes(maitre.s, false)();
    await vi.waitFor(() => expect(maitre.s.donnees.get().comptesFiches).toEqual({ [m.id]: 7 }), { timeout: 2000 });
  });
});

describe('conflict resolver', () => {
  const conflit = (source: 'wifi' | 'paquet'): ConflitPaquet => ({ table: 't', id: 'r1', local: { id: 'r1' } as Fiche, distant: { id: 'r1' } as Fiche, source });

  it('is the dialog\'s own on the main device; on a team device the network ones go to the main device', async () => {
    const choisirConflit = vi.fn(async () => ({ message: 'résolu par le maître' }));
    const { s } = services({ client: { choisirConflit } as unknown as Partial<ClientEquipe> });
    expect(resolveurConflits(s, false)).toBeUndefined();
    const resoudre = resolveurConflits(s, true)!;
    expect(await resoudre(conflit('wifi'), 'local', 'awa')).toEqual({ message: 'résolu par le maître' });
    expect(await resoudre(conflit('paquet'), 'distant', 'awa')).toEqual({ message: 'résolu ici' });
    expect(choisirConflit.mock.calls).toEqual([[conflit('wifi'), 'local']]);
    expect(resoudreIci.mock.calls).toEqual([[conflit('paquet'), 'distant', 'awa']]);
  });
});
