import { describe, expect, it, vi } from 'vitest';
import { module2 } from '../modules/module2';
import { exporterPdfAvecMessage, ficheViergeAvecMessage, imprimerAvecMessage } from './actions';
import type { ModeleDocument } from './modele';

const exporterPdf = vi.fn();
const imprimerDocument = vi.fn();
vi.mock('./pdf', async (original) => ({ ...(await original<typeof import('./pdf')>()), exporterPdf: (...a: unknown[]) => exporterPdf(...a) }));
vi.mock('./impression', async (original) => ({ ...(await original<typeof import('./impression')>()), imprimerDocument: (...a: unknown[]) => imprimerDocument(...a) }));

const modele = (orientation: 'portrait' | 'landscape') =>
  ({ titre: 't', dateDocument: '01/12/2026', structure: {}, entetes: [], lignes: [], alignements: [], signable: true, orientation }) as ModeleDocument;

describe('messages of the document actions', () => {
  const enregistre = { ok: true, chemin: '/d/a.pdf', message: 'Fichier enregistré dans : /d/a.pdf' };
  it.each([
    ['saved', () => Promise.resolve(enregistre), 'portrait', 'Fichier enregistré dans : /d/a.pdf (Portrait (A4 vertical))'],
    ['saved without message', () => Promise.resolve({ ok: true, message: '' }), 'landscape', 'Export PDF terminé (Paysage (A4 horizontal)).'],
    ['refused without message', () => Promise.resolve({ ok: false, message: '' }), 'portrait', "Échec de l'export PDF."],
    ['refused with message', () => Promise.resolve({ ok: false, message: "Échec d'enregistrement Windows : disque plein" }), 'portrait', "Échec d'enregistrement Windows : disque plein (Portrait (A4 vertical))"],
    ['builder failure', () => Promise.reject(new Error('image du logo illisible')), 'portrait', 'Erreur export PDF : image du logo illisible'],
  ] as const)('export PDF, %s', async (_cas, resultat, orientation, attendu) => {
    exporterPdf.mockImplementation(resultat);
    expect((await exporterPdfAvecMessage(modele(orientation), 'module1-portrait-1.pdf')).message).toBe(attendu);
  });

  it.each([
    [() => Promise.resolve({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." }), "Aperçu d'impression A4 envoyé vers l'imprimante. (Paysage (A4 horizontal))"],
    [() => Promise.resolve({ ok: true, message: '' }), 'Impression prête (Paysage (A4 horizontal)).'],
    [() => Promise.resolve({ ok: false, message: '' }), 'Impression impossible.'],
    [() => Promise.reject(new Error('bloquée')), 'Erreur impression : bloquée'],
  ])('print (%#)', async (resultat, attendu) => {
    imprimerDocument.mockImplementation(resultat);
    expect((await imprimerAvecMessage(modele('landscape'))).message).toBe(attendu);
  });

  it.each([
    [() => Promise.resolve({ ok: true, message: '' }), 'Fiche vierge PDF générée (Portrait (A4 vertical)).'],
    [() => Promise.resolve({ ok: false, message: '' }), 'Échec fiche vierge.'],
    [() => Promise.reject(new Error('x')), 'Échec fiche vierge.'],
  ])('blank form (%#), saved as fiche-vierge-<module>-<orientation>.pdf', async (resultat, attendu) => {
    exporterPdf.mockImplementation(resultat);
    expect((await ficheViergeAvecMessage(module2, {}, 'portrait')).message).toBe(attendu);
    expect(exporterPdf.mock.lastCall?.[1]).toBe('fiche-vierge-module2-portrait.pdf');
  });
});
