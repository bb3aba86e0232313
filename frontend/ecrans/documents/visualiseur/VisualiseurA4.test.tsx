import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { module1 } from '../../../modules/module1';
import { alignementsVides } from '../../../documents/alignement';
import { modeleFiche, modeleListe } from '../../../documents/modele';
import { lireOrientation } from '../../../documents/orientation';
import { VisualiseurA4 } from './VisualiseurA4';
import type { DocumentVisualiseur } from './typesVisualiseur';

const sauverFichier = vi.fn();
vi.mock('../../../hote', async (original) => ({
  ...(await original<typeof import('../../../hote')>()),
  sauverFichier: (...args: unknown[]) => sauverFichier(...args),
}));

const structure = { nomOrganisme: 'Studio Lumière', devise: 'FCFA', villeSignature: 'Brazzaville' };
const contrats = (n: number) =>
  Array.from({ length: n }, (_, i) => ({ id: `c${i}`, numero_contrat: `LVN-${i + 1}`, montant_total: 1000, reste_a_payer: 0 }));
const etat = (n: number, orientation: 'portrait' | 'landscape' = 'portrait'): DocumentVisualiseur =>
  modeleListe({ module: module1, fiches: contrats(n), structure, orientation, titre: 'État — <Contrats> & co', alignements: alignementsVides() });

beforeEach(() => {
  localStorage.clear();
  sauverFichier.mockReset();
});
afterEach(cleanup);

describe('A4 viewer', () => {
  it.each([
    ['portrait', 17, 2, 1],
    ['landscape', 17, 2, 7],
    ['landscape', 10, 1, 10],
  ] as const)('%s, %i records: %i pages, totals and signature on the last page only', (orientation, n, nbPages, lignesDernierePage) => {
    render(<VisualiseurA4 document={etat(n, orientation)} onFermer={() => {}} />);
    const dialogue = screen.getByRole('dialog', { name: 'Visualiseur PDF A4 : État — <Contrats> & co' });
    expect(within(dialogue).getByTestId('page-apercu').textContent).toBe(`Page 1 / ${nbPages}`);
    const suivant = screen.getByRole('button', { name: 'Suiv.' }) as HTMLButtonElement;
    const precedent = screen.getByRole('button', { name: 'Préc.' }) as HTMLButtonElement;
    expect(precedent.disabled).toBe(true);
    if (nbPages > 1) {
      expect(screen.queryByTestId('ligne-totaux-apercu')).toBeNull();
      expect(screen.queryByTestId('signature-apercu')).toBeNull();
      for (let i = 1; i < nbPages; i++) fireEvent.click(suivant);
    }
    expect(suivant.disabled).toBe(true);
    expect(screen.getByTestId('page-apercu').textContent).toBe(`Page ${nbPages} / ${nbPages}`);
    expect(screen.getByTestId('ligne-totaux-apercu').textContent).toContain(`TOTAL (${n})`);
    expect(screen.getByTestId('signature-apercu').textContent).toContain('Fait à Brazzaville');
    const feuille = screen.getByTestId('feuille-a4');
    expect(feuille.querySelectorAll('tbody tr:not(.zf-totaux)')).toHaveLength(lignesDernierePage);
    expect(feuille.querySelector('.zf-pied')?.textContent).toContain(`Page ${nbPages} / ${nbPages}`);
  });

  it('zoom buttons stop at 20 % and 200 %', () => {
    render(<VisualiseurA4 document={etat(3)} onFermer={() => {}} />);
    const zoom = screen.getByTestId('zoom-apercu');
    for (let i = 0; i < 20; i++) fireEvent.click(screen.getByRole('button', { name: 'Zoom arrière' }));
    expect(zoom.textContent).toBe('20 %');
    for (let i = 0; i < 20; i++) fireEvent.click(screen.getByRole('button', { name: 'Zoom avant' }));
    expect(zoom.textContent).toBe('200 %');
    fireEvent.click(screen.getByRole('button', { name: 'Ajuster à la largeur' }));
    expect(zoom.textContent).not.toBe('200 %');
  });

  it('Escape, "Retour" and "Fermer" close it', () => {
    const onFermer = vi.fn();
    render(<VisualiseurA4 document={etat(3)} onFermer={onFermer} />);
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: "Retour à l'écran précédent" }));
    fireEvent.click(screen.getByRole('button', { name: 'Fermer le visualiseur documentaire' }));
    expect(onFermer).toHaveBeenCalledTimes(3);
  });

  it('changing the orientation records the preference and asks the caller for the new model', () => {
    const onChangerOrientation = vi.fn();
    render(<VisualiseurA4 document={etat(3, 'landscape')} onFermer={() => {}} onChangerOrientation={onChangerOrientation} />);
    fireEvent.click(within(screen.getByRole('radiogroup', { name: 'Orientation A4' })).getByRole('radio', { name: 'Portrait' }));
    expect(onChangerOrientation).toHaveBeenCalledWith('portrait');
    expect(lireOrientation('liste')).toBe('portrait');
  });

  it('a sheet emphasises its label columns and shows the format line', () => {
    const doc = modeleFiche({ module: module1, fiche: { id: 'abcdefgh1234', numero_contrat: 'LVN-EVT-001' }, structure, orientation: 'landscape' });
    render(<VisualiseurA4 document={doc} onFermer={() => {}} />);
    const feuille = screen.getByTestId('feuille-a4');
    expect(feuille.querySelectorAll('td.zf-rubrique').length).toBeGreaterThan(0);
    expect(feuille.textContent).toContain('Format : A4 Paysage');
    expect(feuille.textContent).toContain('Format Paysage (A4 horizontal) (297 × 210 mm) · 4 colonnes');
    expect(feuille.textContent).toContain('Réf. : LVN-EVT-001');
  });

  it('shares the PDF by saving it, reusing the generated file, and says so', async () => {
    const genererPdfBase64 = vi.fn().mockResolvedValue('JVBERi0=');
    sauverFichier.mockResolvedValue({ ok: true, chemin: '/home/studio/Documents/ZERPAL Lumivane Pro/module1-portrait.pdf', message: 'ok' });
    render(<VisualiseurA4 document={{ ...etat(2), genererPdfBase64, nomFichierPdf: 'module1-portrait.pdf' }} onFermer={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: /Partager/ }));
    expect(screen.getByTestId('statut-apercu').textContent).toBe('Préparation du partage PDF…');
    await waitFor(() =>
      expect(screen.getByTestId('statut-apercu').textContent).toBe('Fichier prêt à partager : /home/studio/Documents/ZERPAL Lumivane Pro/module1-portrait.pdf'),
    );
    fireEvent.click(screen.getByRole('button', { name: /Enregistrer PDF/ }));
    expect(screen.getByTestId('statut-apercu').textContent).toBe('Enregistrement du PDF A4 Portrait…');
    await waitFor(() => expect(sauverFichier).toHaveBeenCalledTimes(2));
    expect(sauverFichier).toHaveBeenLastCalledWith('module1-portrait.pdf', 'application/pdf', 'JVBERi0=', false);
    expect(genererPdfBase64).toHaveBeenCalledTimes(1);
  });

  it('a failed share says "Partage PDF impossible."; a caller share action runs instead', async () => {
    sauverFichier.mockResolvedValue({ ok: false, message: 'Échec du téléchargement : x' });
    const { unmount } = render(<VisualiseurA4 document={{ ...etat(2), genererPdfBase64: () => Promise.resolve('AA==') }} onFermer={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: /Partager/ }));
    await waitFor(() => expect(screen.getByTestId('statut-apercu').textContent).toBe('Partage PDF impossible.'));
    unmount();
    const onPartager = vi.fn().mockReturnValue('WhatsApp ouvert avec le récapitulatif de la fiche.');
    render(<VisualiseurA4 document={etat(2)} onFermer={() => {}} onPartager={onPartager} />);
    fireEvent.click(screen.getByRole('button', { name: /Partager/ }));
    await waitFor(() => expect(screen.getByTestId('statut-apercu').textContent).toBe('WhatsApp ouvert avec le récapitulatif de la fiche.'));
    expect(sauverFichier).toHaveBeenCalledTimes(1);
  });

  it('"Externe" is offered on request and saves with the open-after flag', async () => {
    sauverFichier.mockResolvedValue({ ok: true, chemin: '/d/x.pdf', message: 'Fichier enregistré dans : /d/x.pdf' });
    render(<VisualiseurA4 document={{ ...etat(2), genererPdfBase64: () => Promise.resolve('AA==') }} onFermer={() => {}} proposerExterne />);
    const externe = screen.getByRole('button', { name: /Externe/ });
    expect(externe.getAttribute('title')).toBe('Ouvrir dans une application PDF externe (facultatif)');
    fireEvent.click(externe);
    await waitFor(() => expect(screen.getByTestId('statut-apercu').textContent).toBe('Fichier enregistré dans : /d/x.pdf'));
    expect(sauverFichier).toHaveBeenCalledWith('document-zerpal-portrait.pdf', 'application/pdf', 'AA==', true);
  });
});
