import { describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../../modules/registre';
import type { DefinitionModule, Fiche } from '../../modules/types';
import {
  accesSecondaire,
  construireFicheEnvoyee,
  resultatDeReponse,
  type Changement,
  type ReponseChangement,
} from './ecriture';

const module5 = moduleParId('module5') as DefinitionModule;
const stockee: Fiche = {
  id: 'a',
  op_uuid: 'op-a',
  version_enregistrement: 3,
  cree_le: '2026-11-01T10:00:00.000Z',
  modifie_le: '2026-11-02T10:00:00.000Z',
  est_exemple: true,
  est_formation: false,
  montant: 100,
  libelle_operation: 'Ancien',
};

describe('a team device writes through the main device', () => {
  it('sends the stored record with the new values, a fresh operation and the next version', () => {
    const f = construireFicheEnvoyee({ id: 'a', libelle_operation: 'Nouveau', est_exemple: false }, stockee, '2026-12-01T00:00:00.000Z');
    expect(f).toMatchObject({
      id: 'a',
      version_enregistrement: 4,
      cree_le: stockee.cree_le,
      modifie_le: '2026-12-01T00:00:00.000Z',
      montant: 100,
      libelle_operation: 'Nouveau',
      est_exemple: false,
      est_formation: false,
    });
    expect(f.op_uuid).not.toBe('op-a');
    const nouvelle = construireFicheEnvoyee({ montant: 5 }, undefined, '2026-12-01T00:00:00.000Z');
    expect(nouvelle).toMatchObject({ version_enregistrement: 1, cree_le: '2026-12-01T00:00:00.000Z' });
    expect(nouvelle.id).toMatch(/^[0-9a-f-]{36}$/);
  });

  const envoyee = { ...stockee, version_enregistrement: 4 };
  it.each<[ReponseChangement, object]>([
    [{ statut: 'conflit' }, { ok: false, conflit: { local: envoyee, current: null }, message: 'Conflit détecté : choisissez la version dans la fenêtre de résolution.' }],
    [
      { statut: 'conflit', current: { ...stockee, version_enregistrement: 5, libelle_operation: 'Serveur' } },
      {
        ok: false,
        conflit: { local: envoyee, current: { ...stockee, version_enregistrement: 5, libelle_operation: 'Serveur' } },
        message: 'Conflit détecté : choisissez la version dans la fenêtre de résolution.',
      },
    ],
    [{ statut: 'hors_ligne' }, { ok: true, fiche: envoyee, message: 'Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation.' }],
    [{ statut: 'accepte' }, { ok: true, fiche: envoyee, message: undefined }],
    [{ statut: 'accepte', message: 'Appliqué.', fiche: stockee }, { ok: true, fiche: stockee, message: 'Appliqué.' }],
    [{ statut: 'refuse' }, { ok: false, message: "Enregistrement refusé par l'appareil maître." }],
    [{ statut: 'refuse', message: 'Rôle insuffisant.' }, { ok: false, message: 'Rôle insuffisant.' }],
  ])('reply %j', (reponse, attendu) => expect(resultatDeReponse(reponse, envoyee)).toEqual(attendu));

  it('stops deleting at the first refusal; the ids sent before stay deleted', async () => {
    const envois: Changement[] = [];
    const envoyer = vi.fn(async (c: Changement): Promise<ReponseChangement> => {
      envois.push(c);
      return c.type === 'delete' && c.id === 'b' ? { statut: 'refuse' } : { statut: 'hors_ligne' };
    });
    const acces = accesSecondaire(module5, { caisse_photographe: [stockee] }, envoyer);
    expect(await acces.supprimer(['a', 'b', 'c'])).toEqual({ ok: false, message: "Suppression refusée par l'appareil maître." });
    expect(envois.map((c) => (c.type === 'delete' ? c.id : ''))).toEqual(['a', 'b']);
    expect(await acces.lister()).toEqual([stockee]);
    expect(await acces.lire('a')).toBe(stockee);
  });

  it('sends an upsert with the base version of the edited record', async () => {
    const envoyer = vi.fn(async (): Promise<ReponseChangement> => ({ statut: 'accepte' }));
    const acces = accesSecondaire(module5, {}, envoyer);
    const r = await acces.enregistrer({ id: 'a', montant: 7 }, stockee);
    expect(r.ok).toBe(true);
    expect(envoyer).toHaveBeenCalledWith(
      expect.objectContaining({ type: 'upsert', table: 'caisse_photographe', base_version: 3, fiche: expect.objectContaining({ version_enregistrement: 4 }) }),
    );
  });
});
