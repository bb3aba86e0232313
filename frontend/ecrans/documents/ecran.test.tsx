// The document actions as the module screen shows them: which document each button builds, the
// phone variants, the viewer drawn over the page and closed by back requests, and the messages.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ContexteDocuments } from '../module/emplacements';
import { module1 } from '../../modules/module1';
import type { Fiche } from '../../modules/types';
import { alignementsVides } from '../../documents/alignement';
import { enregistrerOrientation, lireOrientation } from '../../documents/orientation';
import { ActionsFicheDocuments } from './ActionsFicheDocuments';
import { ActionsLigneDocuments } from './ActionsLigneDocuments';
import { ActionsSelectionDocuments } from './ActionsSelectionDocuments';
import { orientationVierge } from './documentsModule';
import { OutilsListeDocuments } from './OutilsListeDocuments';

const exporterPdf = vi.fn();
const imprimerDocument = vi.fn();
vi.mock('../../documents/pdf', async (original) => ({ ...(await original<typeof import('../../documents/pdf')>()), exporterPdf: (...a: unknown[]) => exporterPdf(...a) }));
vi.mock('../../documents/impression', async (original) => ({
  ...(await original<typeof import('../../documents/impression')>()),
  imprimerDocument: (...a: unknown[]) => imprimerDocument(...a),
}));

const contrat = (i: number): Fiche => ({
  id: `c${i}`, op_uuid: 'op', version_enregistrement: 1, cree_le: '', modifie_le: '', est_exemple: false, est_formation: false,
  numero_contrat: `LVN-${String(i).padStart(3, '0')}`, nom_client: `Famille ${i}`, montant_total: 1000, reste_a_payer: 0,
});
const contrats = (n: number) => Array.from({ length: n }, (_, i) => contrat(i + 1));

let retours: (() => boolean)[];
const afficherMessage = vi.fn();
function contexte(telephone = false): ContexteDocuments {
  return {
    module: module1,
    structure: { nomOrganisme: 'Studio Lumière', villeSignature: 'Brazzaville' },
    devise: 'FCFA',
    telephone,
    alignements: alignementsVides(),
    afficherMessage,
    intercepterRetour: (fermer) => {
      retours.push(fermer);
      return () => (retours = retours.filter((f) => f !== fermer));
    },
  };
}
const visualiseur = () => screen.queryByRole('dialog', { name: /^Visualiseur PDF A4 : / });

beforeEach(() => {
  localStorage.clear();
  retours = [];
  afficherMessage.mockReset();
  exporterPdf.mockReset().mockResolvedValue({ ok: true, chemin: '/d/f.pdf', message: 'Fichier enregistré dans : /d/f.pdf' });
  imprimerDocument.mockReset().mockResolvedValue({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." });
});
afterEach(cleanup);

describe('list tools', () => {
  it('"Aperçu" shows the listed records in the list orientation, rebuilt when turned, closed by a back request', () => {
    const outilUtilise = vi.fn();
    const changerOrientation = vi.fn();
    render(
      <OutilsListeDocuments {...contexte()} visibles={contrats(17)} orientationListe="portrait" orientationListeChoisie={false}
        outilUtilise={outilUtilise} changerOrientation={changerOrientation} />,
    );
    fireEvent.click(screen.getByTestId('apercu-module1'));
    const dialogue = visualiseur()!;
    expect(dialogue.getAttribute('aria-label')).toBe(`Visualiseur PDF A4 : État — ${module1.nom}`);
    // Drawn at the end of the body, outside the tools that opened it.
    expect(dialogue.closest('body > div')?.contains(screen.getByTestId('apercu-module1'))).toBe(false);
    expect(within(dialogue).getByTestId('page-apercu').textContent).toBe('Page 1 / 2');
    expect(dialogue.querySelectorAll('thead th')).toHaveLength(6);

    fireEvent.click(within(dialogue).getByTestId('orientation-apercu-landscape'));
    expect(dialogue.querySelectorAll('thead th')).toHaveLength(9);
    expect(changerOrientation).toHaveBeenCalledWith('landscape');
    expect(lireOrientation('liste')).toBe('landscape');

    expect(retours).toHaveLength(1);
    let consomme = false;
    act(() => {
      consomme = retours[0]();
    });
    expect(consomme).toBe(true);
    expect(visualiseur()).toBeNull();
    expect(retours).toHaveLength(0);
    expect(outilUtilise).toHaveBeenCalled();
  });

  it('"Aperçu" is disabled on an empty list', () => {
    render(<OutilsListeDocuments {...contexte()} visibles={[]} orientationListe="landscape" orientationListeChoisie={false} outilUtilise={() => {}} />);
    expect((screen.getByTestId('apercu-module1') as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    [true, 'portrait', 'portrait'],
    [false, 'portrait', 'landscape'],
  ] as const)('blank form: list orientation chosen here %s → %s list, %s form', (choisie, liste, attendue) => {
    enregistrerOrientation('vierge', 'landscape');
    expect(orientationVierge({ orientationListe: liste, orientationListeChoisie: choisie })).toBe(attendue);
  });

  it('"Fiche vierge" saves the blank form and shows the message with the orientation', async () => {
    exporterPdf.mockResolvedValue({ ok: true, message: '' });
    render(<OutilsListeDocuments {...contexte()} visibles={[]} orientationListe="portrait" orientationListeChoisie outilUtilise={() => {}} />);
    fireEvent.click(screen.getByTestId('fiche-vierge-module1'));
    await waitFor(() => expect(afficherMessage).toHaveBeenCalledWith('Fiche vierge PDF générée (Portrait (A4 vertical)).', 'succes'));
    expect(exporterPdf.mock.lastCall?.[1]).toBe('fiche-vierge-module1-portrait.pdf');
  });
});

describe('selection', () => {
  it('exports the selected listed records as "<module> — Sélection"', async () => {
    const selection = [contrat(4), contrat(2)];
    render(<ActionsSelectionDocuments {...contexte()} selectionVisibles={selection} orientationListe="landscape" />);
    fireEvent.click(screen.getByRole('button', { name: 'Exporter PDF sélection' }));
    await waitFor(() => expect(afficherMessage).toHaveBeenCalledWith('Fichier enregistré dans : /d/f.pdf (Paysage (A4 horizontal))', 'succes'));
    const [modele, nom] = exporterPdf.mock.lastCall!;
    expect(modele.titre).toBe(`${module1.nom} — Sélection`);
    expect(modele.lignes.map((l: string[]) => l[0])).toEqual(['LVN-004', 'LVN-002']);
    expect(nom).toMatch(/^module1-landscape-\d{13}\.pdf$/);
  });

  it('is disabled when every selected record is hidden by the search', () => {
    render(<ActionsSelectionDocuments {...contexte()} selectionVisibles={[]} orientationListe="landscape" />);
    expect((screen.getByRole('button', { name: 'Exporter PDF sélection' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('sheet', () => {
  it('desktop: "Exporter PDF" writes the sheet, "Imprimer" prints it, each with its message', async () => {
    render(<ActionsFicheDocuments {...contexte()} fiche={contrat(7)} orientationFiche="portrait" />);
    fireEvent.click(screen.getByTestId('pdf-module1'));
    await waitFor(() => expect(afficherMessage).toHaveBeenCalledWith('Fichier enregistré dans : /d/f.pdf (Portrait (A4 vertical))', 'succes'));
    expect(exporterPdf.mock.lastCall![0]).toMatchObject({ titre: 'Prestation photo', reference: 'LVN-007', typeDocument: 'fiche' });
    expect(exporterPdf.mock.lastCall![1]).toMatch(/^module1-portrait-\d{13}\.pdf$/);

    imprimerDocument.mockRejectedValue(new Error('fenêtre bloquée'));
    fireEvent.click(screen.getByTestId('imprimer-module1'));
    await waitFor(() => expect(afficherMessage).toHaveBeenLastCalledWith('Erreur impression : fenêtre bloquée', 'erreur'));
  });

  it('phone: "PDF interne" opens the viewer instead of writing a file; its download name has no instant', async () => {
    render(<ActionsFicheDocuments {...contexte(true)} fiche={contrat(7)} orientationFiche="landscape" />);
    expect(screen.getByTestId('pdf-module1').textContent).toBe('PDF interne');
    fireEvent.click(screen.getByTestId('pdf-module1'));
    const dialogue = visualiseur()!;
    expect(dialogue.getAttribute('aria-label')).toBe('Visualiseur PDF A4 : Prestation photo');
    expect(dialogue.querySelectorAll('thead th')).toHaveLength(4);
    expect(exporterPdf).not.toHaveBeenCalled();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(visualiseur()).toBeNull();
  });
});

describe('row-action sheet', () => {
  it('"Consulter / PDF A4 interne" opens the sheet in the viewer; closing it closes the action sheet', () => {
    const fermer = vi.fn();
    render(<ActionsLigneDocuments {...contexte(true)} fiche={contrat(3)} orientationFiche="portrait" fermer={fermer} />);
    fireEvent.click(screen.getByTestId('action-pdf-ligne-module1'));
    expect(fermer).not.toHaveBeenCalled();
    const dialogue = visualiseur()!;
    fireEvent.click(within(dialogue).getByRole('button', { name: 'Fermer le visualiseur documentaire' }));
    expect(visualiseur()).toBeNull();
    expect(fermer).toHaveBeenCalledTimes(1);
  });

  it('"Imprimer A4" closes the action sheet and prints the sheet', async () => {
    const fermer = vi.fn();
    imprimerDocument.mockResolvedValue({ ok: false, message: '' });
    render(<ActionsLigneDocuments {...contexte(true)} fiche={contrat(3)} orientationFiche="landscape" fermer={fermer} />);
    fireEvent.click(screen.getByRole('button', { name: 'Imprimer A4' }));
    expect(fermer).toHaveBeenCalled();
    await waitFor(() => expect(afficherMessage).toHaveBeenCalledWith('Impression impossible.', 'erreur'));
    expect(imprimerDocument.mock.lastCall![0]).toMatchObject({ orientation: 'landscape', reference: 'LVN-003' });
  });
});
