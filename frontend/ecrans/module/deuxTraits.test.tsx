import { act, cleanup, render, waitFor } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useDeuxTraits } from './deuxTraits';

/** A list whose rows are `hauteur` pixels high, the first one 100 px from the top of the window. */
function Liste({ items, limite }: { items: readonly { id: string }[]; limite: number }) {
  const traits = useDeuxTraits(items, limite);
  return (
    <table>
      <tbody ref={traits.corps}>
        {items.slice(0, traits.nombre).map((i) => (
          <tr key={i.id}>
            <td>{i.id}</td>
          </tr>
        ))}
      </tbody>
      {!traits.premierTrait && items.length > limite && <tfoot data-suite />}
    </table>
  );
}

let hauteur = 40;
const lignes = () => document.querySelectorAll('tbody tr').length;
const serie = (prefixe: string, n: number) => Array.from({ length: n }, (_, i) => ({ id: `${prefixe}${i}` }));
/** Row counts seen by the page each time the table body changes. */
function compterLignes() {
  const vus: number[] = [];
  const observateur = new MutationObserver(() => vus.push(lignes()));
  observateur.observe(document.body, { childList: true, subtree: true });
  return { vus, arreter: () => observateur.disconnect() };
}

beforeEach(() => {
  hauteur = 40;
  vi.spyOn(window, 'innerHeight', 'get').mockReturnValue(500);
  vi.spyOn(HTMLTableRowElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLTableRowElement) {
    const top = 100 + hauteur * Array.prototype.indexOf.call(this.parentElement?.children ?? [], this);
    return { top, bottom: top + hauteur, height: hauteur, left: 0, right: 800, width: 800, x: 0, y: top, toJSON: () => ({}) };
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('a changed list is drawn in two strokes', () => {
  it('draws the rows in view (and a margin) first, then the others, and never shows the "more" row meanwhile', async () => {
    const vue = render(<Liste items={serie('a', 40)} limite={30} />);
    expect(lignes()).toBe(30);
    // Rows start at 100 px, 40 px each, in a 500 px window: ten rows in view, three more.
    const vus = compterLignes();
    vue.rerender(<Liste items={serie('b', 40)} limite={30} />);
    await waitFor(() => expect(lignes()).toBe(30));
    vus.arreter();
    expect(vus.vus[0]).toBe(13);
    expect(document.querySelector('tfoot[data-suite]')).not.toBeNull();
  });

  it('draws everything at once when the first rows would not fill the window', async () => {
    const vue = render(<Liste items={serie('a', 40)} limite={30} />);
    // The new rows are much shorter than the last ones: 13 rows of 20 px end above the bottom edge.
    hauteur = 20;
    await act(() => vue.rerender(<Liste items={serie('b', 40)} limite={30} />));
    expect(lignes()).toBe(30);
  });

  it('keeps every row of a list drawn whole when the screen draws it again', async () => {
    const vue = render(<Liste items={serie('a', 40)} limite={30} />);
    const b = serie('b', 40);
    vue.rerender(<Liste items={b} limite={30} />);
    await waitFor(() => expect(lignes()).toBe(30));
    await act(() => vue.rerender(<Liste items={b} limite={30} />));
    expect(lignes()).toBe(30);
  });

  it('leaves the rows as they are when those below the window stay the same records', async () => {
    const a = serie('a', 40);
    const vue = render(<Liste items={a} limite={30} />);
    const vus = compterLignes();
    // A search that keeps the same first records gives a new list of the same rows.
    await act(() => vue.rerender(<Liste items={[a[1], a[0], ...a.slice(2)]} limite={30} />));
    await new Promise((ok) => setTimeout(ok, 20));
    vus.arreter();
    expect(vus.vus.every((n) => n === 30)).toBe(true);
  });

  it.each([
    ['without a layout (every row 0 px high)', 0, 500],
    ['when the window shows every row', 40, 2000],
  ])('draws a new list whole %s', async (_cas, h, fenetre) => {
    hauteur = h;
    vi.spyOn(window, 'innerHeight', 'get').mockReturnValue(fenetre);
    const vue = render(<Liste items={serie('a', 40)} limite={30} />);
    await act(() => vue.rerender(<Liste items={serie('b', 40)} limite={30} />));
    expect(lignes()).toBe(30);
  });
});
