import { describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../../modules/registre';
import type { DefinitionModule, Fiche, ValeursFiche } from '../../modules/types';
import { enregistrerFormulaire, importerCsv, supprimerSelection } from './actionsModule';
import type { AccesFiches, ResultatEcriture } from './ecriture';
import type { EtatFormulaire } from './etatEcran';

const module5 = moduleParId('module5') as DefinitionModule;
const valides: ValeursFiche = {
  numero_piece: 'CAI-2026-0001',
  date_operation: '05/12/2026',
  type_operation: module5.champs.find((c) => c.cle === 'type_operation')?.options?.[0],
  libelle_operation: 'Location softbox',
  montant: 15000,
  mode_paiement: module5.champs.find((c) => c.cle === 'mode_paiement')?.options?.[0],
  statut: 'Encaissée',
};
const stockee = { id: 'ex-module5-1', op_uuid: 'op-1', version_enregistrement: 2, est_exemple: true } as Fiche;
const nouveau: EtatFormulaire = { valeurs: { ...valides, id: 'reste-du-brouillon' }, erreurs: {}, base: null, versionBase: 1, sale: true };
const edition: EtatFormulaire = { ...nouveau, valeurs: { ...valides, id: stockee.id }, base: stockee, versionBase: 2 };

function acces(reponse: () => Promise<ResultatEcriture>): AccesFiches & { enregistrer: ReturnType<typeof vi.fn> } {
  return {
    lister: async () => [],
    lire: async () => undefined,
    enregistrer: vi.fn(reponse),
    supprimer: async () => ({ ok: true }),
  };
}

describe('saving the form', () => {
  const conflit = { local: { ...stockee, version_enregistrement: 3 }, current: { ...stockee, version_enregistrement: 5 } };
  it.each<[string, EtatFormulaire, () => Promise<ResultatEcriture>, object]>([
    ['a new record', nouveau, async () => ({ ok: true }), { ok: true, message: 'Enregistrement créé avec succès.' }],
    ['an edit', edition, async () => ({ ok: true }), { ok: true, message: 'Modifications enregistrées.' }],
    ['the writer\'s own message wins', edition, async () => ({ ok: true, message: 'Hors ligne : …' }), { ok: true, message: 'Hors ligne : …' }],
    ['a refusal without message', edition, async () => ({ ok: false }), { ok: false, message: 'Enregistrement non appliqué.' }],
    ['a failing store', edition, () => Promise.reject(new Error('QuotaExceededError')), { ok: false, message: 'Enregistrement non appliqué.' }],
    ['a conflict keeps both records', edition, async () => ({ ok: false, conflit, message: 'Conflit détecté.' }), { ok: false, message: 'Conflit détecté.', conflit }],
  ])('%s', async (_cas, form, reponse, attendu) => {
    expect(await enregistrerFormulaire(module5, acces(reponse), form, true)).toEqual(attendu);
  });

  it('writes an edit under its id and a new record without one, never as an example', async () => {
    const a = acces(async () => ({ ok: true }));
    await enregistrerFormulaire(module5, a, edition, true);
    await enregistrerFormulaire(module5, a, nouveau, true);
    const [[valeursEdition, base], [valeursNouveau]] = a.enregistrer.mock.calls as [ValeursFiche, Fiche | undefined][];
    expect(valeursEdition).toMatchObject({ id: stockee.id, est_exemple: false });
    expect(base).toBe(stockee);
    expect(valeursNouveau.est_exemple).toBe(false);
    expect('id' in valeursNouveau).toBe(false);
  });

  it('writes nothing without the right, nor with field errors', async () => {
    const a = acces(async () => ({ ok: true }));
    expect(await enregistrerFormulaire(module5, a, edition, false)).toEqual({ ok: false, message: 'Rôle Lecteur : enregistrement refusé (lecture seule).' });
    const r = await enregistrerFormulaire(module5, a, { ...edition, valeurs: { ...valides, montant: -5, date_operation: '31/02/2026' } }, true);
    expect(r.erreurs).toEqual({
      date_operation: "La date 31/02/2026 n'existe pas dans le calendrier.",
      montant: expect.stringContaining('ne peut pas être négatif.'),
    });
    expect(a.enregistrer).not.toHaveBeenCalled();
  });
});

describe('deleting and importing', () => {
  it.each<[string, AccesFiches['supprimer'], object]>([
    ['deleted', async () => ({ ok: true }), { ok: true, message: '3 élément(s) supprimé(s) définitivement.' }],
    ['refused by the main device', async () => ({ ok: false, message: "Suppression refusée par l'appareil maître." }), { ok: false, message: "Suppression refusée par l'appareil maître." }],
    ['a failing store', () => Promise.reject(new Error('disque plein')), { ok: false, message: 'Suppression non appliquée : disque plein' }],
  ])('%s', async (_cas, supprimer, attendu) => {
    expect(await supprimerSelection({ ...acces(async () => ({ ok: true })), supprimer }, ['a', 'b', 'c'])).toEqual(attendu);
  });

  it('refuses an import without the right, before reading the file', async () => {
    const fichier = new Blob(['x']);
    const lire = vi.spyOn(fichier, 'arrayBuffer');
    expect(await importerCsv(module5, acces(async () => ({ ok: true })), fichier, false)).toEqual({ ok: false, message: 'Rôle Lecteur : import CSV refusé.', ecrites: 0 });
    expect(lire).not.toHaveBeenCalled();
  });
});
