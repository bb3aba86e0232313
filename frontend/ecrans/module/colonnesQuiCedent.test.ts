import { describe, expect, it } from 'vitest';
import { ajuster } from './colonnesQuiCedent';

/**
 * A table of one header row and two body rows: a check box, a reference kept on one line, three
 * columns that may wrap (widths 100, 200, 300) and the actions. Its width is the sum of the
 * columns not hidden by a `data-cede-<n>` attribute of the table; the frame is `cadre` wide.
 */
function tableau(cadre: number): { frame: HTMLElement; table: HTMLTableElement } {
  const frame = document.createElement('div');
  const classes = ['zerpal-col-case', 'zerpal-une-ligne', '', '', '', 'zerpal-col-actions'];
  const largeurs = [30, 100, 100, 200, 300, 40];
  const ligne = (balise: string) => `<tr>${classes.map((c) => `<${balise} class="${c}"></${balise}>`).join('')}</tr>`;
  frame.innerHTML = `<table><thead>${ligne('th')}</thead><tbody>${ligne('td')}${ligne('td')}</tbody></table>`;
  const table = frame.querySelector('table') as HTMLTableElement;
  Object.defineProperty(frame, 'clientWidth', { get: () => cadre });
  Object.defineProperty(table, 'scrollWidth', {
    get: () => largeurs.reduce((s, l, i) => s + (table.hasAttribute(`data-cede-${i}`) ? 0 : l), 0),
  });
  return { frame, table };
}

const cachees = (table: HTMLTableElement) => table.getAttributeNames().filter((n) => n.startsWith('data-cede-')).sort();

describe('columns that give way', () => {
  it.each([
    // frame width, columns hidden before, columns hidden after
    [800, [], []],
    [700, [], ['data-cede-4']],
    [700, ['data-cede-4', 'data-cede-3', 'data-cede-2'], ['data-cede-4']],
    [450, ['data-cede-4'], ['data-cede-3', 'data-cede-4']],
    [100, [], ['data-cede-2', 'data-cede-3', 'data-cede-4']],
    [800, ['data-cede-9', 'data-cede-4'], []],
  ])('frame %i px, hidden before %j → %j', (largeur, avant, apres) => {
    const { frame, table } = tableau(largeur);
    for (const nom of avant) table.setAttribute(nom, '');
    ajuster(frame);
    expect(cachees(table)).toEqual(apres);
  });
});
