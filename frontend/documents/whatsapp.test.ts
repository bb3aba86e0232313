import { afterEach, describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../modules/registre';
import type { DefinitionModule } from '../modules/types';
import { desinstallerHote, installerHoteMemoire } from '../hote/hoteMemoire';

/** A host command that fails with the host's French text. */
const refuser = (texte: string) => (): never => {
  throw new Error(texte);
};
import {
  chiffresNumero,
  envoyerInvitationWhatsApp,
  lienWhatsApp,
  lienWhatsAppSupport,
  numeroDeFiche,
  ouvrirWhatsApp,
  partagerFicheWhatsApp,
  recapitulatifFiche,
} from './whatsapp';

describe('WhatsApp link', () => {
  it.each([
    ['+242 06 000 00 00', 'https://wa.me/242060000000?text=A'],
    ['+242-06-555-21-34', 'https://wa.me/242065552134?text=A'],
    // Nothing left: a link to no one, WhatsApp asks for the contact (never the support line).
    [' - - ', 'https://wa.me/?text=A'],
    ['', 'https://wa.me/?text=A'],
    [undefined, 'https://wa.me/?text=A'],
  ])('destination %j gives %s', (numero, lien) => expect(lienWhatsApp('A', numero)).toBe(lien));

  it('reaches the support line only when asked to', () => {
    expect(lienWhatsAppSupport('Aide')).toBe('https://wa.me/242060000000?text=Aide');
    expect(chiffresNumero('(+33) 6.12')).toBe('33612');
  });

  it('percent-encodes the text, keeping "*" and encoding accents, "&", "?", "#", spaces and line breaks', () => {
    const lien = lienWhatsApp('*Studio — Fiche*\n- Lieu : Église & salle ? #1', '+243 81');
    expect(lien).toBe(
      'https://wa.me/24381?text=*Studio%20%E2%80%94%20Fiche*%0A-%20Lieu%20%3A%20%C3%89glise%20%26%20salle%20%3F%20%231',
    );
    expect(decodeURIComponent(lien.split('?text=')[1])).toBe('*Studio — Fiche*\n- Lieu : Église & salle ? #1');
  });
});

describe('opening WhatsApp', () => {
  afterEach(() => {
    desinstallerHote();
    vi.restoreAllMocks();
  });

  it('asks the desktop host first', async () => {
    const hote = installerHoteMemoire({ ouvrir_url_externe: () => null });
    const ouvrir = vi.spyOn(window, 'open').mockReturnValue(null);
    expect(await ouvrirWhatsApp('Bonjour')).toEqual({ ok: true });
    expect(hote.appels).toEqual([{ commande: 'ouvrir_url_externe', args: { url: 'https://wa.me/?text=Bonjour' } }]);
    expect(ouvrir).not.toHaveBeenCalled();
  });

  it('still tries a new window when the host refuses, but reports the failure', async () => {
    installerHoteMemoire({ ouvrir_url_externe: refuser('Ouverture externe impossible : xdg-open absent') });
    const ouvrir = vi.spyOn(window, 'open').mockReturnValue(null);
    expect(await ouvrirWhatsApp('Bonjour', '+242 06 555 21 34')).toEqual({
      ok: false,
      message: 'Ouverture de WhatsApp impossible : Ouverture externe impossible : xdg-open absent',
    });
    expect(ouvrir).toHaveBeenCalledWith('https://wa.me/242065552134?text=Bonjour', '_blank', 'noopener,noreferrer');
  });

  it('opens a new window without a host; a browser that throws is a failure', async () => {
    const ouvrir = vi.spyOn(window, 'open').mockReturnValue(null);
    expect(await ouvrirWhatsApp('Bonjour')).toEqual({ ok: true });
    expect(ouvrir).toHaveBeenCalledWith('https://wa.me/?text=Bonjour', '_blank', 'noopener,noreferrer');
    ouvrir.mockImplementation(() => {
      throw new Error('bloqué');
    });
    expect(await ouvrirWhatsApp('Bonjour')).toEqual({ ok: false, message: 'Ouverture de WhatsApp impossible : bloqué' });
  });

  it('sends an invitation to the collaborator, or to no one when the number is empty', async () => {
    const hote = installerHoteMemoire({ ouvrir_url_externe: () => null });
    await envoyerInvitationWhatsApp('Rejoignez', '+242 05 555 78 90');
    await envoyerInvitationWhatsApp('Rejoignez', '');
    expect(hote.appelsDe('ouvrir_url_externe').map((a) => a.url)).toEqual([
      'https://wa.me/242055557890?text=Rejoignez',
      'https://wa.me/?text=Rejoignez',
    ]);
  });
});

describe('sharing a record', () => {
  const module1 = moduleParId('module1') as DefinitionModule;
  const module4 = moduleParId('module4') as DefinitionModule;
  afterEach(() => {
    desinstallerHote();
    vi.restoreAllMocks();
  });

  it.each<[string, DefinitionModule, Record<string, unknown>, string]>([
    ['a contact with a number goes to that number', module4, { nom_complet: 'Médard', telephone: '+242 06 555 21 34' }, '242065552134'],
    ['a contact without a number goes to no one', module4, { nom_complet: 'Médard', telephone: '  ' }, ''],
    ['a module without a number field goes to no one', module1, { nom_client: 'Famille Mbemba' }, ''],
  ])('%s', async (_cas, module, fiche, chiffres) => {
    expect(numeroDeFiche(module, fiche)).toBe(chiffres);
    const hote = installerHoteMemoire({ ouvrir_url_externe: () => null });
    expect(await partagerFicheWhatsApp(module, fiche, 'Studio', 'FCFA')).toEqual({
      ok: true,
      message: 'WhatsApp ouvert avec le récapitulatif de la fiche.',
    });
    const [{ url }] = hote.appelsDe('ouvrir_url_externe');
    expect(url.startsWith(`https://wa.me/${chiffres}?text=`)).toBe(true);
    expect(url).not.toContain('242060000000');
  });

  it('answers what failed when the host cannot open the link', async () => {
    installerHoteMemoire({ ouvrir_url_externe: refuser('Lien refusé') });
    vi.spyOn(window, 'open').mockReturnValue(null);
    expect(await partagerFicheWhatsApp(module4, { nom_complet: 'X' }, 'Studio', 'FCFA')).toEqual({
      ok: false,
      message: 'Ouverture de WhatsApp impossible : Lien refusé',
    });
  });
});

describe('record summary', () => {
  const module4 = moduleParId('module4') as DefinitionModule;
  const module1 = moduleParId('module1') as DefinitionModule;

  it('has a bold title line and one line per filled field, amounts in the money format', () => {
    const texte = recapitulatifFiche(module1, { numero_contrat: 'LVN-EVT-001', prix_unitaire: 250000, nom_client: '  ' }, 'Mon Entreprise', 'FCFA');
    expect(texte).toBe('*Mon Entreprise — Prestation photo*\n- N° contrat : LVN-EVT-001\n- Tarif prestation : 250 000 FCFA');
  });

  it('leaves out empty fields: a contact without notes has no notes line', () => {
    const texte = recapitulatifFiche(module4, { nom_complet: 'Médard', observations: '' }, 'Studio', 'FCFA');
    expect(texte).toBe('*Studio — Fiche contact*\n- Nom / Famille / Partenaire : Médard');
    expect(recapitulatifFiche(module4, {}, 'Studio', 'CDF')).toBe('*Studio — Fiche contact*');
  });
});
