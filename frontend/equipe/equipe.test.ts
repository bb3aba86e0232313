// The invitation hour is written in the device's local time: these tests run on UTC+1 without summer time.
process.env.TZ = 'Africa/Brazzaville';

import { describe, expect, it } from 'vitest';
import {
  MAX_INVITATIONS, RAISONS_INVITATION, adresseBase, ajouterInvitation, compteCollaborateur, confirmerCode,
  creerInvitation, identifiantPris, messageInvitation, reconstruireLienInvitation, saisieComplete, verifierInvitation,
  type SaisieCollaborateur,
} from './equipe';
import type { Invitation } from './invitation';

const CREATION = Date.parse('2026-12-01T09:50:00.000Z');
const donnees = {
  collaborateurId: 'c-1', identifiant: 'awa', nomComplet: 'Awa Diallo', telephoneWhatsapp: '+242 06 111 22 33',
  base: 'http://192.168.1.5:47820//',
};
const invitation = (changements: Partial<Invitation> = {}): Invitation => ({ ...creerInvitation(donnees, '042917', CREATION), ...changements });

describe('creerInvitation', () => {
  it('makes an active invitation of 15 minutes with the exact link', () => {
    expect(creerInvitation(donnees, '042917', CREATION)).toEqual({
      code: '042917', collaborateur_id: 'c-1', identifiant: 'awa', nom_complet: 'Awa Diallo',
      telephone_whatsapp: '+242 06 111 22 33', lien_local: 'http://192.168.1.5:47820/rejoindre-equipe?invite=042917',
      cree_le: '2026-12-01T09:50:00.000Z', expire_le: '2026-12-01T10:05:00.000Z', expire_le_ms: CREATION + 900_000, statut: 'active',
    });
  });

  it.each([
    [{ actif: true, url_base: 'http://192.168.1.5:47820' }, 'http://192.168.1.5:47820'],
    [{ actif: true, url_base: '' }, 'http://127.0.0.1:4173'],
    [{ actif: false, url_base: 'http://192.168.1.5:47820' }, 'http://127.0.0.1:4173'],
  ])('takes its base from the server while sharing is on, else from the page (%o)', (serveur, base) => {
    expect(adresseBase(serveur, 'http://127.0.0.1:4173')).toBe(base);
  });

  it('rebuilds only the displayed link on the server address when sharing starts', () => {
    const avant = invitation({ lien_local: 'lumivane://app/rejoindre-equipe?invite=042917' });
    const apres = reconstruireLienInvitation(avant, 'http://10.0.0.2:47820/');
    expect(apres.lien_local).toBe('http://10.0.0.2:47820/rejoindre-equipe?invite=042917');
    expect(avant.lien_local).toBe('lumivane://app/rejoindre-equipe?invite=042917');
  });
});

describe('verifierInvitation', () => {
  const expiration = CREATION + 900_000;
  it.each<[string, Partial<Invitation>, string, number, string | null]>([
    ['active, right code', {}, '042917', CREATION, null],
    ['typed code trimmed', {}, ' 042917 ', CREATION, null],
    ['reserved counts as active', { statut: 'reservee' }, '042917', CREATION, null],
    ['expiry read from the time, not the status', { statut: 'expiree' }, '042917', CREATION, null],
    ['at the expiry instant itself', {}, '042917', expiration, null],
    ['one millisecond later', {}, '042917', expiration + 1, RAISONS_INVITATION.expiree],
    ['wrong code', {}, '042918', CREATION, RAISONS_INVITATION.incorrecte],
    ['cancelled, before the code', { statut: 'annulee' }, '999999', CREATION, RAISONS_INVITATION.annulee],
    ['used', { statut: 'consommee' }, '042917', CREATION, RAISONS_INVITATION.consommee],
    ['used and expired: the status first', { statut: 'consommee' }, '042917', expiration + 60_000, RAISONS_INVITATION.consommee],
    ['expired and wrong code: the time first', {}, '000000', expiration + 1, RAISONS_INVITATION.expiree],
    ['unreadable expiry', { expire_le: 'demain' }, '042917', CREATION, RAISONS_INVITATION.expiree],
  ])('%s', (_cas, changements, code, maintenant, raison) => {
    const r = verifierInvitation(invitation(changements), code, maintenant);
    expect(r.valide ? null : r.raison).toBe(raison);
  });
});

describe('the stored list', () => {
  it('keeps the 30 newest, newest first: a 31st pushes the oldest out', () => {
    let liste: Invitation[] = [];
    for (let i = 1; i <= 31; i++) liste = ajouterInvitation(liste, invitation({ code: String(i).padStart(6, '0') }));
    expect(liste).toHaveLength(MAX_INVITATIONS);
    expect(liste[0].code).toBe('000031');
    expect(liste[29].code).toBe('000002');
    expect(liste.some((i) => i.code === '000001')).toBe(false);
  });
});

describe('confirmerCode (hand confirmation)', () => {
  const liste = [
    invitation({ code: '111111', nom_complet: 'Plus récente' }),
    invitation({ code: '222222' }),
    invitation({ code: '111111', nom_complet: 'Plus ancienne', statut: 'reservee' }),
  ];
  it.each([
    ['12345', 'Saisissez le code d\'invitation à 6 chiffres.'],
    ['12a456', 'Saisissez le code d\'invitation à 6 chiffres.'],
    ['333333', 'Aucun code d\'invitation correspondant trouvé sur cet appareil maître.'],
  ])('refuses %j', (saisie, message) => {
    expect(confirmerCode(liste, saisie, CREATION)).toEqual({ ok: false, message });
  });

  it('checks the newest invitation with the code and marks every one with it as used', () => {
    const r = confirmerCode(liste, ' 111111 ', CREATION);
    if (!r.ok) throw new Error(r.message);
    expect(r.invitation.nom_complet).toBe('Plus récente');
    expect(r.liste.map((i) => i.statut)).toEqual(['consommee', 'active', 'consommee']);
    expect(liste[0].statut).toBe('active');
  });

  it('gives the reason of the check unchanged', () => {
    const utilisee = [invitation({ code: '111111', statut: 'consommee' })];
    expect(confirmerCode(utilisee, '111111', CREATION)).toEqual({ ok: false, message: RAISONS_INVITATION.consommee });
    expect(confirmerCode(liste, '111111', CREATION + 900_001)).toEqual({ ok: false, message: RAISONS_INVITATION.expiree });
  });
});

describe('messageInvitation', () => {
  it('is the 18 lines, byte for byte, the hour in local time', () => {
    const texte = messageInvitation('ZERPAL Lumivane Pro', invitation(), 'Studio-5G', 'Mireille Okemba');
    expect(texte).toBe(
      '*ZERPAL | Invitation à rejoindre l\'équipe*\n' +
      '\n' +
      'Bonjour *Awa Diallo*,\n' +
      '\n' +
      'Votre accès collaborateur à *ZERPAL Lumivane Pro* est prêt.\n' +
      '\n' +
      '*1. Rejoignez le Wi-Fi de l\'équipe*\n' +
      'Connectez votre appareil à Studio-5G. L\'appareil maître doit être allumé et le partage local actif.\n' +
      '\n' +
      '*2. Ouvrez votre invitation*\n' +
      'http://192.168.1.5:47820/rejoindre-equipe?invite=042917\n' +
      'Code d\'invitation : *042917*\n' +
      'Valable jusqu\'à *11:05*, soit 15 minutes après sa génération.\n' +
      '\n' +
      '*3. Connectez-vous à votre compte*\n' +
      'Sur « Rejoindre l\'équipe », saisissez le code d\'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *awa*, votre mot de passe et votre PIN personnel à six chiffres.\n' +
      '\n' +
      'Si votre invitation a expiré, demandez-en une nouvelle à Mireille Okemba.',
    );
    expect(texte.split('\n')).toHaveLength(18);
  });

  it('names the team network when the Wi-Fi field is empty', () => {
    const lignes = messageInvitation('ZERPAL Lumivane Pro', invitation(), '', 'M').split('\n');
    expect(lignes[7]).toBe('Connectez votre appareil à le réseau Wi-Fi de l\'équipe. L\'appareil maître doit être allumé et le partage local actif.');
  });

  it('writes hours and minutes on two digits', () => {
    const tot = invitation({ expire_le: '2026-12-01T07:03:00.000Z' });
    expect(messageInvitation('A', tot, 'W', 'P').split('\n')[12]).toBe('Valable jusqu\'à *08:03*, soit 15 minutes après sa génération.');
  });
});

describe('collaborator accounts', () => {
  const saisie: SaisieCollaborateur = {
    nomComplet: '  Awa Diallo ', identifiant: '  AWA.Diallo ', motDePasse: 'secret', pin: '012345', role: 'gestionnaire',
    telephoneWhatsapp: ' +242 06 111 22 33 ',
  };

  it('stores the identifier trimmed in lower case, both derivations under one salt', () => {
    expect(compteCollaborateur(saisie, 'id-1', 'ab'.repeat(16), 'p'.repeat(64), 'm'.repeat(64), '2026-12-01T09:50:00.000Z')).toEqual({
      id: 'id-1', identifiant: 'awa.diallo', nom_affiche: 'awa.diallo', nom_complet: 'Awa Diallo', role: 'gestionnaire',
      sel_hex: 'ab'.repeat(16), pin_hash_hex: 'p'.repeat(64), mot_de_passe_hash_hex: 'm'.repeat(64), actif: true,
      premier_acces: true, telephone_whatsapp: '+242 06 111 22 33', cree_le: '2026-12-01T09:50:00.000Z',
    });
  });

  it.each([
    ['Awa', true],
    [' awa ', true],
    ['AWA', true],
    ['awa2', false],
  ])('an identifier %j is taken when a stored one differs only by case or spaces: %s', (identifiant, pris) => {
    expect(identifiantPris([{ identifiant: 'proprietaire' }, { identifiant: 'Awa' }], identifiant)).toBe(pris);
  });

  it.each<[Partial<SaisieCollaborateur>, boolean]>([
    [{}, true],
    [{ nomComplet: '   ' }, false],
    [{ identifiant: ' ' }, false],
    [{ motDePasse: '12345' }, false],
    [{ motDePasse: '      ' }, true],
    [{ pin: '12345' }, false],
    [{ pin: '12345a' }, false],
  ])('form %o complete: %s', (changements, complete) => {
    expect(saisieComplete({ ...saisie, ...changements })).toBe(complete);
  });
});
