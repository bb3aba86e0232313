// The document model shared by the PDF, the print page and the A4 viewer, and the three ways a
// module builds one from its records: the sheet of one record, the statement of a list, and the
// blank paper form for field work.
import type { DefinitionModule, ValeursFiche } from '../modules/types';
import { dateDuJour } from '../modules/formules';
import { enNombre, enTexte } from '../modules/valeurs';
import { estChampMonetaire } from '../modules/registre';
import { formaterMontant } from './montants';
import {
  ID_ENTETE,
  alignementParDefaut,
  dispositionResolue,
  type DispositionCellule,
  type PreferencesAlignement,
} from './alignement';
import { geometrie, type AlignementH, type Densite, type Orientation } from './geometrie';

/**
 * The organisation settings as the documents read them. Every field is optional so that a
 * record written by an older version, or a partial one in a test, still prints.
 */
export interface StructureDocument {
  readonly nomOrganisme?: string;
  readonly niveaux?: readonly string[];
  readonly devise?: string;
  readonly mentionsDroite?: string;
  readonly villeSignature?: string;
  readonly signataireTitre?: string;
  readonly signataireNom?: string;
  readonly signataireFonction?: string;
  readonly afficherLogo?: boolean;
  readonly apposerSignature?: boolean;
  readonly apposerCachet?: boolean;
  readonly logoDataUrl?: string;
  readonly signatureDataUrl?: string;
  readonly cachetDataUrl?: string;
}

export type TypeDocumentModele = 'fiche' | 'liste' | 'vierge';

export interface ModeleDocument {
  titre: string;
  reference?: string;
  /** dd/mm/yyyy */
  dateDocument: string;
  structure: StructureDocument;
  entetes: string[];
  /** Body cells, already formatted (amounts in the money format). */
  lignes: string[][];
  ligneTotaux?: string[];
  alignements: AlignementH[];
  alignementsEntetes?: DispositionCellule[];
  alignementsCellules?: DispositionCellule[][];
  /** Used only when it has exactly one entry per header ("34%", "*"). */
  largeursColonnes?: string[];
  densiteTableau?: Densite;
  signable: boolean;
  orientation?: Orientation;
  /** Which kind of document this is; the viewer emphasises the label columns of a sheet. */
  typeDocument?: TypeDocumentModele;
  /** Minimum height of body rows in points: the blank form leaves room to write by hand. */
  hauteurLignePt?: number;
}

type Enregistrement = { readonly id: string } & ValeursFiche;
type ModuleSource = Pick<DefinitionModule, 'id' | 'nom' | 'objetCentral' | 'champs' | 'colonnes'>;

export const TEXTE_VIDE = '—';

export function deviseDe(structure: StructureDocument): string {
  return structure.devise?.trim() || 'FCFA';
}

/** The value of the reference column, or the first eight characters of the id. */
export function referenceEnregistrement(module: ModuleSource, fiche: Enregistrement): string {
  const cle = module.colonnes[0];
  const valeur = cle ? enTexte(fiche[cle]).trim() : '';
  return valeur || fiche.id.slice(0, 8);
}

function champ(module: ModuleSource, cle: string) {
  return module.champs.find((c) => c.cle === cle);
}

/** Sheet: one row per field, in field order; portrait two columns, landscape two pairs side by side. */
export function modeleFiche(options: {
  module: ModuleSource;
  fiche: Enregistrement;
  structure: StructureDocument;
  orientation: Orientation;
  dateDocument?: string;
}): ModeleDocument {
  const { module, fiche, structure, orientation } = options;
  const devise = deviseDe(structure);
  const paires = module.champs.map((c): [string, string] => [
    c.libelle,
    estChampMonetaire(c.cle, c.type)
      ? formaterMontant(fiche[c.cle], devise)
      : enTexte(fiche[c.cle]).trim() || TEXTE_VIDE,
  ]);
  const commun = {
    titre: module.objetCentral,
    reference: referenceEnregistrement(module, fiche),
    dateDocument: options.dateDocument ?? dateDuJour(),
    structure,
    signable: true,
    orientation,
    typeDocument: 'fiche' as const,
  };
  if (orientation !== 'landscape') {
    return {
      ...commun,
      entetes: ['Rubrique', 'Information enregistrée'],
      lignes: paires.map(([l, v]) => [l, v]),
      alignements: ['left', 'left'],
      largeursColonnes: ['34%', '66%'],
    };
  }
  // The first half, rounded up, goes on the left; a line without a right pair stays empty.
  const moitie = Math.ceil(paires.length / 2);
  const lignes: string[][] = [];
  for (let i = 0; i < moitie; i++) {
    const droite = paires[moitie + i] ?? ['', ''];
    lignes.push([...paires[i], ...droite]);
  }
  return {
    ...commun,
    entetes: ['Rubrique', 'Information', 'Rubrique', 'Information'],
    lignes,
    alignements: ['left', 'left', 'left', 'left'],
    largeursColonnes: ['19%', '31%', '19%', '31%'],
  };
}

/** List columns of a statement: the module's columns, widened in landscape with further short fields. */
export function colonnesEtat(module: ModuleSource, orientation: Orientation): string[] {
  const max = geometrie(orientation).maxColonnes;
  const cles = [...module.colonnes];
  if (orientation === 'landscape') {
    for (const c of module.champs) {
      if (cles.length >= max) break;
      if (c.type === 'textarea' || cles.includes(c.cle)) continue;
      cles.push(c.cle);
    }
  }
  return cles.slice(0, max);
}

export function titreEtat(module: Pick<DefinitionModule, 'nom'>): string {
  return `État — ${module.nom}`;
}
export function titreSelection(module: Pick<DefinitionModule, 'nom'>): string {
  return `${module.nom} — Sélection`;
}

/** Statement of several records, in the order given (the on-screen order). */
export function modeleListe(options: {
  module: ModuleSource;
  fiches: readonly Enregistrement[];
  structure: StructureDocument;
  orientation: Orientation;
  titre: string;
  alignements: PreferencesAlignement;
  dateDocument?: string;
}): ModeleDocument {
  const { module, fiches, structure, orientation, alignements: prefs } = options;
  const devise = deviseDe(structure);
  const colonnes = colonnesEtat(module, orientation).map((cle) => {
    const c = champ(module, cle);
    const monetaire = c ? estChampMonetaire(c.cle, c.type) : false;
    return { cle, libelle: c?.libelle ?? cle, monetaire, hDefaut: alignementParDefaut(cle, c?.type) };
  });
  const lignes = fiches.map((f) =>
    colonnes.map((col) => (col.monetaire ? formaterMontant(f[col.cle], devise) : enTexte(f[col.cle]))),
  );
  let ligneTotaux: string[] | undefined;
  if (fiches.length > 1 && colonnes.some((c) => c.monetaire)) {
    ligneTotaux = colonnes.map((col, i) => {
      if (i === 0) return `TOTAL (${fiches.length})`;
      if (!col.monetaire) return '';
      return formaterMontant(
        fiches.reduce((somme, f) => somme + enNombre(f[col.cle]), 0),
        devise,
      );
    });
  }
  return {
    titre: options.titre,
    reference: fiches.length === 1 ? referenceEnregistrement(module, fiches[0]) : undefined,
    dateDocument: options.dateDocument ?? dateDuJour(),
    structure,
    entetes: colonnes.map((c) => c.libelle),
    lignes,
    ligneTotaux,
    alignements: colonnes.map((c) => prefs.colonnes[c.cle]?.h ?? c.hDefaut),
    alignementsEntetes: colonnes.map((c) => dispositionResolue(prefs, ID_ENTETE, c.cle, c.hDefaut)),
    alignementsCellules: fiches.map((f) => colonnes.map((c) => dispositionResolue(prefs, f.id, c.cle, c.hDefaut))),
    densiteTableau: prefs.densiteGlobale,
    signable: true,
    orientation,
    typeDocument: 'liste',
  };
}

export const LIGNES_VIERGE: Record<Orientation, number> = { portrait: 12, landscape: 10 };
/** Rows tall enough to write in by hand, while the form still fits on one page. */
export const HAUTEUR_LIGNE_VIERGE_PT: Record<Orientation, number> = { portrait: 36, landscape: 24 };

export function titreVierge(module: Pick<DefinitionModule, 'nom'>): string {
  return `Fiche de saisie vierge — ${module.nom}`;
}

/** Blank paper form: numbered empty rows to fill in the field and report later without duplicates. */
export function modeleVierge(options: {
  module: ModuleSource;
  structure: StructureDocument;
  orientation: Orientation;
  dateDocument?: string;
}): ModeleDocument {
  const { module, structure, orientation } = options;
  const champs = module.champs
    .filter((c) => c.type !== 'calcule')
    .slice(0, geometrie(orientation).maxChampsVierge);
  const nbLignes = LIGNES_VIERGE[orientation === 'landscape' ? 'landscape' : 'portrait'];
  const lignes: string[][] = [];
  for (let i = 1; i <= nbLignes; i++) lignes.push([String(i), ...champs.map(() => ''), '[ ]', '']);
  return {
    titre: titreVierge(module),
    dateDocument: options.dateDocument ?? dateDuJour(),
    structure,
    entetes: ['Repère', ...champs.map((c) => c.libelle), 'Reporté', 'Réf. app'],
    lignes,
    alignements: ['center', ...champs.map((): AlignementH => 'left'), 'center', 'left'],
    largeursColonnes: ['7%', ...champs.map(() => '*'), '8%', '11%'],
    signable: false,
    orientation,
    typeDocument: 'vierge',
    hauteurLignePt: HAUTEUR_LIGNE_VIERGE_PT[orientation === 'landscape' ? 'landscape' : 'portrait'],
  };
}

/** "module1-portrait-1796090699601.pdf" */
export function nomFichierExport(moduleId: string, orientation: Orientation, maintenantMs = Date.now()): string {
  return `${moduleId}-${orientation}-${maintenantMs}.pdf`;
}
export function nomFichierVierge(moduleId: string, orientation: Orientation): string {
  return `fiche-vierge-${moduleId}-${orientation}.pdf`;
}
/** Name of a PDF shared from the viewer. */
export function nomFichierApercu(moduleId: string, orientation: Orientation): string {
  return `${moduleId}-${orientation}.pdf`;
}

/** Column widths only count when there is one per header; otherwise every column takes an equal share. */
export function largeursEffectives(modele: Pick<ModeleDocument, 'entetes' | 'largeursColonnes'>): string[] {
  const n = modele.entetes.length;
  return modele.largeursColonnes && modele.largeursColonnes.length === n
    ? [...modele.largeursColonnes]
    : Array.from({ length: n }, () => '*');
}

/**
 * The share of the table width each column takes, in percent, as the PDF builder lays it out: a
 * width in percent is kept, and the columns marked "*" (or with any other width) share what is left
 * equally. The viewer and the print page use the same shares, so the three show the same columns.
 */
export function partsColonnes(modele: Pick<ModeleDocument, 'entetes' | 'largeursColonnes'>): number[] {
  const largeurs = largeursEffectives(modele);
  const pourcents = largeurs.map((l) => (/^\d+(\.\d+)?%$/.test(l) ? parseFloat(l) : null));
  const fixe = pourcents.reduce<number>((s, p) => s + (p ?? 0), 0);
  const libres = pourcents.filter((p) => p === null).length;
  const partLibre = libres > 0 ? Math.max(0, 100 - fixe) / libres : 0;
  return pourcents.map((p) => Math.round((p ?? partLibre) * 1000) / 1000);
}

/** Upper case as French readers expect it ("é" → "É"). */
export function titreMajuscules(titre: string): string {
  return titre.toLocaleUpperCase('fr-FR');
}
