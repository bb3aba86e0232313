import { afterEach, describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../modules/registre';
import type { DefinitionModule } from '../modules/types';
import { chiffresDestinataire, lienWhatsApp, ouvrirWhatsApp, recapitulatifFiche } from './whatsapp';

describe('WhatsApp link', () => {
  it.each([
    ['+242 06 000 00 00', '242060000000'],
    ['+242-06-555-21-34', '242065552134'],
    [' - - ', '242060000000'], // nothing left: the support number
    ['', '242060000000'],
    [undefined, '242060000000'],
  ])('destination %j gives %s', (numero, chiffres) => expect(chiffresDestinataire(numero)).toBe(chiffres));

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
    delete window.__ZERPAL_HOTE__;
    vi.restoreAllMocks();
  });

  it('asks the desktop host first', async () => {
    const invoquer = vi.fn().mockResolvedValue(null);
    window.__ZERPAL_HOTE__ = { invoquer };
    const ouvrir = vi.spyOn(window, 'open').mockReturnValue(null);
    await ouvrirWhatsApp('Bonjour');
    expect(invoquer).toHaveBeenCalledWith('ouvrir_url_externe', { url: 'https://wa.me/242060000000?text=Bonjour' });
    expect(ouvrir).not.toHaveBeenCalled();
  });

  it('falls back to a new window without opener or referrer when the host refuses', async () => {
    window.__ZERPAL_HOTE__ = { invoquer: vi.fn().mockRejectedValue(new Error('Lien refusé')) };
    const ouvrir = vi.spyOn(window, 'open').mockReturnValue(null);
    await ouvrirWhatsApp('Bonjour', '+242 06 555 21 34');
    expect(ouvrir).toHaveBeenCalledWith('https://wa.me/242065552134?text=Bonjour', '_blank', 'noopener,noreferrer');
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
