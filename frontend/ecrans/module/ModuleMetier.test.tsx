import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../../modules/registre';
import type { DefinitionModule, Fiche } from '../../modules/types';
import { amorcerCache, annoncerAmorcage, viderCache } from '../../liste/cache';
import type { AccesTete, TeteListe } from '../../liste';
import type { AccesFiches, ResultatEcriture } from './ecriture';
import { oublierMemoiresListe } from './memoire';
import { desinstallerHote, installerHoteMemoire } from '../../hote/hoteMemoire';
import { ModuleMetier } from './ModuleMetier';

const module1 = moduleParId('module1') as DefinitionModule;
const module4 = moduleParId('module4') as DefinitionModule;

const enveloppe = (id: string, modifie: string) => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: 1,
  cree_le: modifie,
  modifie_le: modifie,
  est_exemple: false,
  est_formation: false,
});
const contrats: Fiche[] = [
  { ...enveloppe('c1', '2026-11-01T00:00:00.000Z'), numero_contrat: 'LVN-1', date_evenement: '05/12/2026', nom_client: 'Famille Mbemba' },
  { ...enveloppe('c2', '2026-11-02T00:00:00.000Z'), numero_contrat: 'LVN-2', date_evenement: '22/11/2026', nom_client: 'Famille Okemba' },
];
// A complete contact (every required field filled), with its own WhatsApp number.
const contacts: Fiche[] = [{ ...enveloppe('p1', '2026-11-01T00:00:00.000Z'), ...module4.exemples[0] }];

function acces(fiches: Fiche[], enregistrer?: () => Promise<ResultatEcriture>): AccesFiches {
  return {
    lister: async () => fiches,
    lire: async (id) => fiches.find((f) => f.id === id),
    enregistrer: enregistrer ?? (async () => ({ ok: true })),
    supprimer: async () => ({ ok: true }),
  };
}

const proprietes = (module: DefinitionModule, fiches: Fiche[]) => ({
  module,
  utilisateur: 'patron',
  peutEcrire: true,
  peutSupprimer: true,
  structure: { nomOrganisme: 'Studio', devise: 'FCFA' },
  formation: false,
  telephone: false,
  acces: acces(fiches),
});

const message = () => screen.queryByTestId('message-info-module')?.querySelector('span')?.textContent ?? null;

async function ouvrirPremiereFiche() {
  fireEvent.click((await screen.findAllByRole('button', { name: 'Ouvrir' }))[0]);
}

let defiler: ReturnType<typeof vi.fn>;
beforeEach(() => {
  localStorage.clear();
  oublierMemoiresListe();
  viderCache();
  defiler = vi.fn();
  HTMLElement.prototype.scrollIntoView = defiler as unknown as HTMLElement['scrollIntoView'];
  vi.spyOn(window, 'scrollTo').mockImplementation(() => undefined);
  vi.spyOn(window, 'open').mockReturnValue(null);
});
afterEach(() => {
  cleanup();
  desinstallerHote();
  vi.restoreAllMocks();
});

describe('sorting and the alignment target', () => {
  // The failure: the two clicks of a double click each sorted (ascending, then reversed)
  // before the dblclick made the header the alignment target.
  it('a double click on a header leaves the sort as it was and targets the header', async () => {
    render(<ModuleMetier {...proprietes(module1, contrats)} />);
    const entete = await screen.findByText('N° contrat');
    const th = entete.closest('th') as HTMLElement;
    const triAvant = document.querySelector('th[aria-sort]')?.getAttribute('data-col-key');
    expect(triAvant).toBe('date_evenement');

    fireEvent.click(th, { detail: 1 });
    fireEvent.click(th, { detail: 2 });
    fireEvent.dblClick(th, { detail: 2 });

    const trie = document.querySelector('th[aria-sort]');
    expect(trie?.getAttribute('data-col-key')).toBe('date_evenement');
    expect(trie?.getAttribute('aria-sort')).toBe('descending');
    expect(th.classList.contains('zerpal-cible')).toBe(true);
    expect(screen.getByTestId('align-cible-label').textContent).toBe('En-tête · N° contrat');
  });

  it('a single click still sorts, and a second single click reverses', async () => {
    render(<ModuleMetier {...proprietes(module1, contrats)} />);
    const th = (await screen.findByText('N° contrat')).closest('th') as HTMLElement;
    fireEvent.click(th, { detail: 1 });
    expect(th.getAttribute('aria-sort')).toBe('ascending');
    fireEvent.click(th, { detail: 1 });
    expect(th.getAttribute('aria-sort')).toBe('descending');
  });
});

describe('the information message', () => {
  it('is brought into view each time one is shown', async () => {
    render(<ModuleMetier {...proprietes(module4, contacts)} />);
    await ouvrirPremiereFiche();
    fireEvent.click(screen.getByRole('button', { name: 'WhatsApp' }));
    await waitFor(() => expect(message()).toBe('WhatsApp ouvert avec le récapitulatif de la fiche.'));
    await waitFor(() => expect(defiler).toHaveBeenCalledTimes(1));
    fireEvent.click(screen.getByRole('button', { name: 'WhatsApp' }));
    await waitFor(() => expect(defiler).toHaveBeenCalledTimes(2));
  });

  it('says so when the host cannot open WhatsApp', async () => {
    installerHoteMemoire({
      ouvrir_url_externe: () => {
        throw new Error('Ouverture externe impossible : absent');
      },
    });
    vi.spyOn(window, 'open').mockReturnValue(null);
    render(<ModuleMetier {...proprietes(module4, contacts)} />);
    await ouvrirPremiereFiche();
    fireEvent.click(screen.getByRole('button', { name: 'WhatsApp' }));
    await waitFor(() => expect(message()).toBe('Ouverture de WhatsApp impossible : Ouverture externe impossible : absent'));
    expect(screen.getByTestId('message-info-module').classList.contains('zerpal-message-erreur')).toBe(true);
  });

  it('sends the summary to the record own number', async () => {
    const hote = installerHoteMemoire({ ouvrir_url_externe: () => null });
    render(<ModuleMetier {...proprietes(module4, contacts)} />);
    await ouvrirPremiereFiche();
    fireEvent.click(screen.getByRole('button', { name: 'WhatsApp' }));
    await waitFor(() => expect(hote.appels).toHaveLength(1));
    expect(hote.appelsDe('ouvrir_url_externe')[0].url).toMatch(/^https:\/\/wa\.me\/242065552134\?text=/);
  });

  it('does not outlive the screen: gone on another module, and an action ending after leaving shows nothing', async () => {
    let ouvrir: (v: null) => void = () => undefined;
    installerHoteMemoire({ ouvrir_url_externe: () => new Promise<null>((r) => (ouvrir = r)) });
    const { rerender } = render(<ModuleMetier {...proprietes(module4, contacts)} />);
    await ouvrirPremiereFiche();
    fireEvent.click(screen.getByRole('button', { name: 'WhatsApp' }));
    rerender(<ModuleMetier {...proprietes(module1, contrats)} />);
    await screen.findByText('N° contrat');
    ouvrir(null);
    await new Promise((r) => setTimeout(r, 20));
    expect(message()).toBeNull();

    // Shown, then the screen left and opened again: the new visit starts without it.
    installerHoteMemoire({ ouvrir_url_externe: () => null });
    rerender(<ModuleMetier {...proprietes(module4, contacts)} />);
    await ouvrirPremiereFiche();
    fireEvent.click(screen.getByRole('button', { name: 'WhatsApp' }));
    await waitFor(() => expect(message()).not.toBeNull());
    cleanup();
    render(<ModuleMetier {...proprietes(module4, contacts)} />);
    await screen.findByText('Médard Bouesso');
    expect(message()).toBeNull();
  });
});

describe('saving the form', () => {
  it('a version conflict returns to the list with the message, the form closed without a guard', async () => {
    const modifie = vi.fn();
    const conflit = { local: contacts[0], current: { ...contacts[0], version_enregistrement: 3 } };
    const p = {
      ...proprietes(module4, contacts),
      acces: acces(contacts, async () => ({ ok: false, conflit, message: 'Conflit détecté : choisissez la version dans la fenêtre de résolution.' })),
      surFormulaireModifie: modifie,
    };
    render(<ModuleMetier {...p} />);
    fireEvent.click(await screen.findByTestId('modifier-ligne-module4'));
    const champ = (await screen.findByTestId('champ-zone_specialite')) as HTMLInputElement;
    fireEvent.input(champ, { target: { value: 'Drone' } });
    fireEvent.click(screen.getByTestId('bouton-enregistrer'));
    await waitFor(() => expect(message()).toBe('Conflit détecté : choisissez la version dans la fenêtre de résolution.'));
    expect(screen.queryByTestId('bouton-enregistrer')).toBeNull();
    expect(screen.queryByTestId('modal-protection-saisie')).toBeNull();
    await waitFor(() => expect(modifie).toHaveBeenLastCalledWith(false));
  });
});

describe('first opening with the head kept last time', () => {
  const tete: TeteListe = { marque: 'm1', triColonne: 'date_evenement', triSens: 'desc', ids: ['c1'] };

  /** A local table whose full read waits until `finir` is called. */
  function accesLent(kept: TeteListe | null) {
    let finir = () => undefined as void;
    const lecture = new Promise<{ fiches: Fiche[]; marque: string }>((ok) => (finir = () => ok({ fiches: contrats, marque: 'm2' })));
    const retenues: TeteListe[] = [];
    const acces: AccesTete = {
      lister: () => lecture,
      marque: async () => 'm2',
      lire: async () => (kept ? { tete: kept, fiches: contrats.filter((f) => kept.ids.includes(f.id)) } : null),
      retenir: async (_formation, t) => void retenues.push(t),
    };
    return { acces, retenues, finir: () => finir() };
  }

  /** A local table read at once, whose mark is `marque()`; counts its full reads. */
  function tableLocale(marque: () => string | undefined) {
    let lectures = 0;
    const local: AccesTete = {
      lister: async () => (lectures++, { fiches: contrats, marque: marque() }),
      marque: async () => marque(),
      lire: async () => null,
      retenir: async () => undefined,
    };
    return { local, lectures: () => lectures };
  }

  it('paints the kept rows at once, indicators and count waiting, then the whole list; keeps the new head', async () => {
    const lent = accesLent(tete);
    render(<ModuleMetier {...proprietes(module1, contrats)} acces={{ ...acces(contrats), tete: lent.acces }} />);
    expect(await screen.findByText('Famille Mbemba')).toBeTruthy();
    expect(screen.queryByText('Famille Okemba')).toBeNull();
    expect(screen.getByText('Chargement…')).toBeTruthy();
    expect(document.querySelector('.zerpal-indicateurs')?.getAttribute('aria-busy')).toBe('true');
    expect([...document.querySelectorAll('.zerpal-indicateur-valeur')].every((v) => v.textContent === '…')).toBe(true);

    lent.finir();
    expect(await screen.findByText('Famille Okemba')).toBeTruthy();
    expect(screen.getByText('2 éléments')).toBeTruthy();
    expect(document.querySelector('.zerpal-indicateurs')?.getAttribute('aria-busy')).toBe('false');
    // The list's first rows (default sort: latest event first) with the mark of the read that gave them.
    await waitFor(() => expect(lent.retenues).toEqual([{ marque: 'm2', triColonne: 'date_evenement', triSens: 'desc', ids: ['c1', 'c2'], entiere: true }]));
  });

  it('waits for the whole table when no head is kept', async () => {
    const lent = accesLent(null);
    render(<ModuleMetier {...proprietes(module1, contrats)} acces={{ ...acces(contrats), tete: lent.acces }} />);
    expect(await screen.findByText('Chargement des données locales...')).toBeTruthy();
    lent.finir();
    expect(await screen.findByText('Famille Okemba')).toBeTruthy();
  });

  it.each([
    ['without a mark: the table is read after them', null, 1],
    ["with the table's current mark: nothing more is read", { marque: 'm2' }, 0],
    ['with a mark the table no longer has: the table is read after them', { marque: 'm1' }, 1],
  ])("waits for the home screen's warm-up and shows its records, %s", async (_cas, marque, lecturesAttendues) => {
    let finAmorcage = () => undefined as void;
    annoncerAmorcage(module1.table, new Promise<void>((ok) => (finAmorcage = () => (amorcerCache(module1.table, contrats, marque), ok()))));
    const lent = accesLent(null);
    let lectures = 0;
    const lister = lent.acces.lister;
    lent.acces.lister = () => (lectures++, lister());
    render(<ModuleMetier {...proprietes(module1, contrats)} acces={{ ...acces(contrats), tete: lent.acces }} />);
    expect(await screen.findByText('Chargement des données locales...')).toBeTruthy();
    finAmorcage();
    expect(await screen.findByText('Famille Okemba')).toBeTruthy();
    await waitFor(() => expect(lectures).toBe(lecturesAttendues));
    lent.finir();
    await waitFor(() => expect(document.querySelector('[aria-busy="false"].zerpal-module')).toBeTruthy());
    expect(lectures).toBe(lecturesAttendues);
  });

  it('shows a module opened again as it was, reading its table again only once it was written', async () => {
    let marque = 'm1';
    const { local, lectures } = tableLocale(() => marque);
    const ouvrir = async () => {
      const vue = render(<ModuleMetier {...proprietes(module1, contrats)} acces={{ ...acces(contrats), tete: local }} />);
      expect(await screen.findByText('Famille Okemba')).toBeTruthy();
      await waitFor(() => expect(document.querySelector('[aria-busy="false"].zerpal-module')).toBeTruthy());
      vue.unmount();
    };
    await ouvrir();
    await ouvrir();
    expect(lectures()).toBe(1);
    marque = 'm2';
    await ouvrir();
    expect(lectures()).toBe(2);
  });

  it.each([
    ["at the table's current mark: nothing is read", 'm1', 0],
    ['before any write through the store (no mark proves nothing): the table is read', undefined, 1],
  ])("opens on the records the home screen's warm-up read %s", async (_cas, marque, lecturesAttendues) => {
    amorcerCache(module1.table, contrats, { marque });
    const { local, lectures } = tableLocale(() => marque);
    render(<ModuleMetier {...proprietes(module1, contrats)} acces={{ ...acces(contrats), tete: local }} />);
    expect(await screen.findByText('Famille Okemba')).toBeTruthy();
    await waitFor(() => expect(document.querySelector('[aria-busy="false"].zerpal-module')).toBeTruthy());
    expect(lectures()).toBe(lecturesAttendues);
  });

  it('keeps no head of a searched list', async () => {
    const lent = accesLent(null);
    render(<ModuleMetier {...proprietes(module1, contrats)} acces={{ ...acces(contrats), tete: lent.acces }} />);
    fireEvent.input(screen.getByTestId('recherche-module1'), { target: { value: 'Okemba' } });
    lent.finir();
    expect(await screen.findByText('Famille Okemba')).toBeTruthy();
    expect(screen.queryByText('Famille Mbemba')).toBeNull();
    expect(lent.retenues).toEqual([]);
  });
});
