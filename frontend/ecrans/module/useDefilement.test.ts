import { renderHook } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../../modules/registre';
import type { DefinitionModule } from '../../modules/types';
import { lireMemoireListe, oublierMemoiresListe, type MemoireListe } from './memoire';
import { useDefilement } from './useDefilement';

const module1 = moduleParId('module1') as DefinitionModule;
const etat = { recherche: 'mab', filtre: 'TOUS', triColonne: 'nom_client', triSens: 'asc' as const };

let defiler: ReturnType<typeof vi.fn>;
beforeEach(() => {
  oublierMemoiresListe();
  defiler = vi.fn();
  vi.spyOn(window, 'scrollTo').mockImplementation(defiler as unknown as typeof window.scrollTo);
});
afterEach(() => vi.restoreAllMocks());

interface Entree {
  memoire: MemoireListe;
  surListe: boolean;
  fiches: unknown;
}

const monter = (initial: Entree) =>
  renderHook((p: Entree) => useDefilement(module1.id, p.memoire, etat, p.surListe, p.fiches), { initialProps: initial });

describe('the list scroll kept per module', () => {
  it('comes back once the records are there, once', () => {
    const memoire = { ...lireMemoireListe(module1), defilement: 480 };
    const vue = monter({ memoire, surListe: true, fiches: null });
    expect(defiler).not.toHaveBeenCalled();
    vue.rerender({ memoire, surListe: true, fiches: [] });
    expect(defiler).toHaveBeenCalledWith(0, 480);
    vue.rerender({ memoire, surListe: true, fiches: [1] });
    expect(defiler).toHaveBeenCalledTimes(1);
  });

  it('is kept with the list state when the list is left, and restored on the way back', () => {
    const memoire = lireMemoireListe(module1);
    const vue = monter({ memoire, surListe: true, fiches: [] });
    expect(lireMemoireListe(module1)).toEqual({ ...etat, defilement: 0 });
    Object.defineProperty(window, 'scrollY', { value: 900, configurable: true });
    vue.result.current.quitter();
    expect(lireMemoireListe(module1)).toEqual({ ...etat, defilement: 900 });
    vue.rerender({ memoire, surListe: false, fiches: [] });
    vue.result.current.restaurerAuRetour();
    vue.rerender({ memoire, surListe: true, fiches: [] });
    expect(defiler).toHaveBeenLastCalledWith(0, 900);
  });

  it('starts again from another module’s kept scroll', () => {
    const memoire = lireMemoireListe(module1);
    const vue = monter({ memoire, surListe: false, fiches: [] });
    vue.result.current.repartir({ ...memoire, defilement: 120 });
    vue.rerender({ memoire, surListe: true, fiches: [] });
    expect(defiler).toHaveBeenLastCalledWith(0, 120);
  });
});
