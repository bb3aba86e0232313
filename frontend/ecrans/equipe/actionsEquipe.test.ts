import { beforeEach, describe, expect, it } from 'vitest';
import { verifierSecret } from '../../securite/credentials';
import { lireJournal } from '../../stockage/journal';
import type { Invitation } from '../../equipe/invitation';
import { baseVide } from '../../stockage/aideTests';
import { enregistrerCompte, lireInvitations, listerComptes } from '../../stockage/tables';
import { basculerAcces, creerCollaborateur, inviterANouveau, validerCodeALaMain, type ContexteEquipe } from './actionsEquipe';

beforeEach(baseVide);

const MAINTENANT = Date.parse('2026-12-01T09:50:00.000Z');

function contexte(): ContexteEquipe {
  return { utilisateur: 'studio', base: 'lumivane://app', maintenant: () => MAINTENANT };
}

const saisie = { nomComplet: 'Awa Diallo', identifiant: ' Awa ', motDePasse: 'secret1', pin: '246810', role: 'lecteur' as const, telephoneWhatsapp: '' };

describe('team operations', () => {
  it('create: PIN and password derived under the one stored salt, list and journal written, a second "AWA" refused', async () => {
    const c = contexte();
    const r = await creerCollaborateur(saisie, c);
    expect(r.ok).toBe(true);
    const [compte] = await listerComptes();
    expect(compte.identifiant).toBe('awa');
    expect(await verifierSecret('246810', compte.sel_hex, compte.pin_hash_hex)).toBe(true);
    expect(await verifierSecret('secret1', compte.sel_hex, compte.mot_de_passe_hash_hex ?? '')).toBe(true);
    expect(r.invitation?.lien_local).toBe(`lumivane://app/rejoindre-equipe?invite=${r.invitation?.code}`);
    expect(await lireInvitations()).toEqual([r.invitation]);
    expect((await lireJournal()).map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([['studio', 'AJOUT_COLLABORATEUR', 'awa', 'lecteur']]);

    expect(await creerCollaborateur({ ...saisie, identifiant: 'AWA' }, c)).toEqual({ ok: false, message: 'Cet identifiant existe déjà sur cet appareil.' });
    expect(await listerComptes()).toHaveLength(1);
    expect(await lireInvitations()).toHaveLength(1);
  });

  it('revoke then reactivate, each with its journal entry; hand confirmation journals under the invited identifier', async () => {
    const c = contexte();
    const cree = await creerCollaborateur(saisie, c);
    let [compte] = await listerComptes();
    expect(await basculerAcces(compte, c)).toEqual({ ok: true, message: 'Accès de awa révoqué immédiatement.' });
    [compte] = await listerComptes();
    expect(compte.actif).toBe(false);
    expect(await basculerAcces(compte, c)).toEqual({ ok: true, message: 'Compte awa réactivé.' });
    expect((await listerComptes())[0].actif).toBe(true);

    const code = cree.invitation?.code ?? '';
    const r = await validerCodeALaMain(code, c);
    expect(r.message).toBe(`Invitation ${code} vérifiée et validée pour Awa Diallo (awa). Ce collaborateur peut se connecter.`);
    expect((await lireInvitations<Invitation>()).map((i) => i.statut)).toEqual(['consommee']);
    expect((await lireJournal()).map((e) => [e.utilisateur, e.action, e.cible, e.details]).slice(1)).toEqual([
      ['studio', 'REVOCATION_COLLAB', 'awa', 'lecteur'],
      ['studio', 'REACTIVATION_COLLAB', 'awa', 'lecteur'],
      ['awa', 'INVITATION_VALIDEE', code, '15min_ok'],
    ]);
  });

  it('revoking from a row drawn before a first access keeps the new salt and hashes: only `actif` changes', async () => {
    const c = contexte();
    await creerCollaborateur(saisie, c);
    const [ligneDeLEcran] = await listerComptes();
    // Meanwhile the pull brings the collaborator's first access.
    const personnalise = { ...ligneDeLEcran, premier_acces: false, sel_hex: 'ab'.repeat(16), pin_hash_hex: 'cd'.repeat(32), mot_de_passe_hash_hex: 'ef'.repeat(32) };
    await enregistrerCompte(personnalise);
    expect(await basculerAcces(ligneDeLEcran, c)).toEqual({ ok: true, message: 'Accès de awa révoqué immédiatement.' });
    expect((await listerComptes())[0]).toEqual({ ...personnalise, actif: false });
  });

  it.each([
    ['a creation and "Inviter (15 min)" started together', 'creer'],
    ['two "Inviter (15 min)" started together', 'inviter'],
  ])('%s: both invitations are stored', async (_n, autre) => {
    const c = contexte();
    const premiere = await creerCollaborateur(saisie, c);
    const [compte] = await listerComptes();
    const [a, b] = await Promise.all([
      inviterANouveau(compte, c),
      autre === 'creer' ? creerCollaborateur({ ...saisie, identifiant: 'moussa', nomComplet: 'Moussa Kane' }, c) : inviterANouveau(compte, c),
    ]);
    const codes = (await lireInvitations<Invitation>()).map((i) => i.code).sort();
    expect(codes).toEqual([premiere.invitation!.code, a.invitation!.code, b.invitation!.code].sort());
  });
});
