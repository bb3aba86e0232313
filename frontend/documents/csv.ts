// CSV exchange with spreadsheets: writing the listed records (UTF-8 with BOM, ";" separator,
// CRLF between lines) and reading a file back into new records' values. No I/O here: the
// screen saves the text and writes the records.

import { appliquerCalculs } from '../modules/registre';
import type { DefinitionModule, ValeursFiche } from '../modules/types';
import { enTexte } from '../modules/valeurs';

export const BOM = '\uFEFF';
export const TYPE_MIME_CSV = 'text/csv;charset=utf-8';
export const MESSAGE_CSV_VIDE = 'Le fichier CSV ne contient aucune donnée à importer.';
export const MESSAGE_CSV_ILLISIBLE = "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";

/** A cell as written: quoted (inner quotes doubled) only when it holds ";", '"', CR or LF. */
export function celluleCsv(texte: string): string {
  return /[;"\r\n]/.test(texte) ? `"${texte.replace(/"/g, '""')}"` : texte;
}

/**
 * Text a spreadsheet would take for a formula: it begins with "=", "+", "-", "@", a tab or a
 * carriage return, possibly behind apostrophes already typed by the user.
 */
const DEBUT_FORMULE = /^'*[=+\-@\t\r]/;

/**
 * A text value as exported: one apostrophe in front of what a spreadsheet would run as a
 * formula (a value typed on a team device must never run on the owner's computer).
 */
export function neutraliserFormule(texte: string): string {
  return DEBUT_FORMULE.test(texte) ? `'${texte}` : texte;
}

/** The import's reverse: exactly the apostrophe the export added, so a round trip keeps the value. */
export function retablirFormule(texte: string): string {
  return texte.startsWith("'") && DEBUT_FORMULE.test(texte.slice(1)) ? texte.slice(1) : texte;
}

/** The whole file: BOM, the labels, one line per record, CRLF between lines and none at the end. Numbers are written as they are. */
export function ecrireCsv(module: DefinitionModule, fiches: readonly ValeursFiche[]): string {
  const lignes = [module.champs.map((c) => celluleCsv(c.libelle))];
  for (const f of fiches) {
    lignes.push(
      module.champs.map((c) => {
        const valeur = f[c.cle];
        return celluleCsv(typeof valeur === 'number' ? enTexte(valeur) : neutraliserFormule(enTexte(valeur)));
      }),
    );
  }
  return BOM + lignes.map((l) => l.join(';')).join('\r\n');
}

/** `<module id>-<JJ-MM-AAAA>.csv`, with today's local date. */
export function nomFichierCsv(moduleId: string, date: Date = new Date()): string {
  const deux = (n: number) => String(n).padStart(2, '0');
  return `${moduleId}-${deux(date.getDate())}-${deux(date.getMonth() + 1)}-${date.getFullYear()}.csv`;
}

/**
 * The rows of a text: cut at line feeds outside double quotes (a CR just before such a line
 * feed is dropped), rows made only of white space left out. Line breaks inside a quoted cell
 * stay in the row.
 */
export function decouperLignes(texte: string): string[] {
  const lignes: string[] = [];
  let debut = 0;
  let entreGuillemets = false;
  for (let i = 0; i < texte.length; i++) {
    const c = texte[i];
    if (c === '"') entreGuillemets = !entreGuillemets;
    else if (c === '\n' && !entreGuillemets) {
      const fin = i > debut && texte[i - 1] === '\r' ? i - 1 : i;
      lignes.push(texte.slice(debut, fin));
      debut = i + 1;
    }
  }
  lignes.push(texte.slice(debut));
  return lignes.filter((l) => l.trim() !== '');
}

/** The cells of a row: quotes open a quoted stretch anywhere, "" inside stands for one quote. */
export function decouperCellules(ligne: string, separateur: string): string[] {
  const cellules: string[] = [];
  let courante = '';
  let entreGuillemets = false;
  for (let i = 0; i < ligne.length; i++) {
    const c = ligne[i];
    if (entreGuillemets) {
      if (c === '"') {
        if (ligne[i + 1] === '"') {
          courante += '"';
          i++;
        } else entreGuillemets = false;
      } else courante += c;
    } else if (c === '"') entreGuillemets = true;
    else if (c === separateur) {
      cellules.push(courante.trim());
      courante = '';
    } else courante += c;
  }
  cellules.push(courante.trim());
  return cellules;
}

/** A number cell: white space removed, first comma as a point; 0 when it is not a number. */
export function nombreCsv(cellule: string): number {
  const texte = cellule.replace(/\s/g, '').replace(',', '.');
  if (!/^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i.test(texte)) return 0;
  return Number(texte);
}

export type LectureCsv = { ok: true; lignes: ValeursFiche[] } | { ok: false; message: string };

/**
 * A file's text as the values of new records: header cells matched to fields by key or
 * label (case-insensitive), numbers read, computed fields recomputed, empty fields with an
 * automatic value filled. Nothing else is checked.
 */
export function lireCsv(module: DefinitionModule, texteBrut: string): LectureCsv {
  const texte = texteBrut.startsWith(BOM) ? texteBrut.slice(1) : texteBrut;
  const lignes = decouperLignes(texte);
  if (lignes.length < 2) return { ok: false, message: MESSAGE_CSV_VIDE };
  const separateur = lignes[0].includes(';') ? ';' : ',';
  const correspondances = decouperCellules(lignes[0], separateur).map((entete) => {
    const e = entete.toLowerCase();
    return module.champs.find((c) => c.cle.toLowerCase() === e || c.libelle.toLowerCase() === e);
  });
  const resultat: ValeursFiche[] = [];
  for (const ligne of lignes.slice(1)) {
    const cellules = decouperCellules(ligne, separateur);
    const valeurs: ValeursFiche = { est_exemple: false };
    correspondances.forEach((champ, i) => {
      if (!champ || i >= cellules.length) return;
      valeurs[champ.cle] =
        champ.type === 'entier' || champ.type === 'montant' ? nombreCsv(cellules[i]) : retablirFormule(cellules[i]);
    });
    for (const champ of module.champs) {
      if (champ.type === 'calcule' || !champ.auto) continue;
      if (enTexte(valeurs[champ.cle]).trim() === '') valeurs[champ.cle] = champ.auto();
    }
    resultat.push(appliquerCalculs(module, valeurs));
  }
  return { ok: true, lignes: resultat };
}

/** The bytes of a chosen file as UTF-8 text; invalid UTF-8 is refused rather than garbled. */
export function decoderUtf8(octets: ArrayBuffer): string {
  return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(octets);
}
