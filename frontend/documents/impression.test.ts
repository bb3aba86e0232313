import { afterEach, describe, expect, it, vi } from 'vitest';
import { module1 } from '../modules/module1';
import { alignementsVides } from './alignement';
import { modeleListe, modeleVierge, type ModeleDocument } from './modele';
import { imprimerDocument, pageImpression } from './impression';
import { LOGO_ESSAI } from './images-essai';

const contrats = (n: number) =>
  Array.from({ length: n }, (_, i) => ({ id: `c${i}`, numero_contrat: `LVN-${i}`, nom_client: 'Couple <b>Ngoma</b> & "amis"', montant_total: 1000 }));

function etat(orientation: 'portrait' | 'landscape', n = 30): ModeleDocument {
  return modeleListe({
    module: module1,
    fiches: contrats(n),
    structure: { nomOrganisme: 'Studio <Lumière> & Fils', mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)', afficherLogo: true, logoDataUrl: LOGO_ESSAI },
    orientation,
    titre: 'État — <script>alert(1)</script> & co',
    alignements: { ...alignementsVides(), densiteGlobale: 'compact', cellules: { 'c1::nom_client': { h: 'right', v: 'bottom', pad: 'confort' } } },
    dateDocument: '01/12/2026',
  });
}

function analyser(html: string): Document {
  return new DOMParser().parseFromString(html, 'text/html');
}

describe('print page', () => {
  it('escapes every text: "<" and "&" print literally and no markup is injected', () => {
    const html = pageImpression(etat('portrait', 3));
    expect(html).not.toContain('<script>');
    expect(html).not.toContain('<b>');
    const doc = analyser(html);
    expect(doc.title).toBe('État — <script>alert(1)</script> & co');
    expect(doc.querySelector('h1')?.textContent).toBe('État — <script>alert(1)</script> & co');
    expect(doc.querySelector('.org')?.textContent).toBe('Studio <Lumière> & Fils');
    expect(doc.querySelector('tbody td:nth-child(3)')?.textContent).toBe('Couple <b>Ngoma</b> & "amis"');
  });

  it.each([
    ['portrait', '12mm', '12px'],
    ['landscape', '10mm', '11px'],
  ] as const)('%s: page rule, repeated header group, unsplittable rows, footer once', (orientation, marge, texte) => {
    const html = pageImpression(etat(orientation));
    expect(html).toContain(`@page { size: A4 ${orientation}; margin: ${marge}; }`);
    expect(html).toContain('thead { display: table-header-group; }');
    expect(html).toMatch(/tr \{ break-inside: avoid; page-break-inside: avoid; \}/);
    expect(html).toContain(`font-size: ${texte};`);
    const doc = analyser(html);
    expect(doc.querySelectorAll('thead tr')).toHaveLength(1);
    expect(doc.querySelectorAll('tbody tr')).toHaveLength(31);
    expect(doc.querySelectorAll('.ftr')).toHaveLength(1);
    const pied = orientation === 'portrait' ? 'A4 Portrait · Page 1 / 1' : 'A4 Paysage · Page 1 / 1';
    expect(doc.querySelector('.ftr')?.textContent).toBe(pied);
    expect(doc.querySelector('body > :last-child')?.className).toBe('ftr');
  });

  it('lays out cells from their layout, else the column and the density; totals row last and bold', () => {
    const doc = analyser(pageImpression(etat('portrait', 3)));
    const lignes = doc.querySelectorAll('tbody tr');
    const cellule = lignes[1].querySelectorAll('td')[2] as HTMLElement;
    expect(cellule.getAttribute('style')).toBe('text-align:right;vertical-align:bottom;padding:14px 16px');
    const montant = lignes[0].querySelectorAll('td')[4] as HTMLElement;
    expect(montant.getAttribute('style')).toBe('text-align:right;vertical-align:middle;padding:6px 9px');
    const totaux = lignes[3];
    expect(totaux.className).toBe('tot');
    expect(totaux.textContent).toContain('TOTAL (3)');
    expect(totaux.textContent).toContain('3 000 FCFA');
  });

  it('header: logo, mentions, date; signature block with fallbacks', () => {
    const doc = analyser(pageImpression(etat('portrait', 1)));
    expect(doc.querySelector('.logo img')?.getAttribute('src')).toBe(LOGO_ESSAI);
    expect(doc.querySelector('.meta')?.textContent).toBe('République du Congo\nDevise : FCFA (XAF)\nRéf. : LVN-0\nDate : 01/12/2026');
    expect(doc.querySelector('.sign')?.textContent).toBe('Fait à ________, le 01/12/2026Le ResponsableSignature et cachet');
  });

  it('a picture stored outside the settings is not drawn, and a blank form has no signature', () => {
    const modele = modeleVierge({ module: module1, structure: { afficherLogo: true, logoDataUrl: 'https://exemple.org/x.png' }, orientation: 'portrait' });
    const doc = analyser(pageImpression(modele));
    expect(doc.querySelector('.logo img')).toBeNull();
    expect(doc.querySelector('.sign')).toBeNull();
  });
});

describe('imprimerDocument', () => {
  afterEach(() => {
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  it('prints the page from a hidden frame after 180 ms, and removes the frame 3 s later', async () => {
    vi.useFakeTimers();
    // The test window has no print dialog: both print functions are stand-ins.
    const printFenetre = vi.fn();
    window.print = printFenetre;
    const attente = imprimerDocument(etat('landscape', 2));
    const cadre = document.querySelector('iframe') as HTMLIFrameElement;
    expect(cadre).not.toBeNull();
    expect(cadre.style.width).toBe('0px');
    const printCadre = vi.fn();
    (cadre.contentWindow as Window).print = printCadre;
    expect(cadre.contentDocument?.querySelector('h1')?.textContent).toContain('<script>');
    await vi.advanceTimersByTimeAsync(180);
    expect(await attente).toEqual({ ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." });
    expect(printCadre).toHaveBeenCalledTimes(1);
    expect(printFenetre).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(3000);
    expect(document.querySelector('iframe')).toBeNull();
  });

  it('prints the main window when the frame has no document', async () => {
    const print = vi.fn();
    const faux = {
      document: { createElement: () => ({ setAttribute() {}, style: {}, remove() {} }), body: { appendChild() {} } },
      print,
    } as unknown as Window;
    expect(await imprimerDocument(etat('portrait', 1), faux)).toEqual({ ok: true, message: "Fenêtre d'impression ouverte." });
    expect(print).toHaveBeenCalledTimes(1);
  });
});
