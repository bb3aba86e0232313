// The documents' font: Roboto, as the PDF builder embeds it (regular; Medium for bold text; italic),
// so the A4 viewer, the print page and the saved PDF show the same letters. The files come with the
// application; a browser fetches them only when a document is drawn.
import '@fontsource/roboto/latin-400.css';
import '@fontsource/roboto/latin-500.css';
import '@fontsource/roboto/latin-400-italic.css';
import roboto400 from '@fontsource/roboto/files/roboto-latin-400-normal.woff2?url';
import roboto500 from '@fontsource/roboto/files/roboto-latin-500-normal.woff2?url';
import roboto400Italique from '@fontsource/roboto/files/roboto-latin-400-italic.woff2?url';
import { definirFacesPolices } from './impression';

/** @font-face rules for a page of its own (the print frame), with addresses made absolute against base. */
export function policesPageImpression(base: string): string {
  const face = (fichier: string, poids: number, style: string) =>
    `@font-face { font-family: Roboto; font-style: ${style}; font-weight: ${poids}; font-display: block; ` +
    `src: url("${new URL(fichier, base).href}") format("woff2"); }`;
  return [face(roboto400, 400, 'normal'), face(roboto500, 500, 'normal'), face(roboto400Italique, 400, 'italic')].join('\n');
}

definirFacesPolices(policesPageImpression);
