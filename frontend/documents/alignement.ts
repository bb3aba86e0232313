// Alignment and padding of table cells, remembered per module in the browser's local storage.
// The module screen's table, the PDF, the print page and the viewer all resolve a cell's layout here.
import {
  ALIGNEMENTS_H,
  ALIGNEMENTS_V,
  DENSITES,
  type AlignementH,
  type AlignementV,
  type Densite,
} from './geometrie';
import { stockageLocal, type Stockage } from './orientation';

export const CLE_ALIGNEMENT = 'zerpal-table-align-v1';
/** Record id under which the header row's cells are kept. */
export const ID_ENTETE = '__header__';

export interface DispositionCellule {
  h?: AlignementH;
  v?: AlignementV;
  pad?: Densite;
}
export interface DispositionResolue {
  h: AlignementH;
  v: AlignementV;
  pad: Densite;
}
export interface PreferencesAlignement {
  densiteGlobale: Densite;
  /** column key → layout */
  colonnes: Record<string, DispositionCellule>;
  /** "<record id>::<column key>" → layout */
  cellules: Record<string, DispositionCellule>;
}

export function alignementsVides(): PreferencesAlignement {
  return { densiteGlobale: 'normal', colonnes: {}, cellules: {} };
}

export function cleCellule(idEnregistrement: string, cleColonne: string): string {
  return `${idEnregistrement}::${cleColonne}`;
}

function estDans<T extends string>(liste: readonly T[], v: unknown): v is T {
  return typeof v === 'string' && (liste as readonly string[]).includes(v);
}

/** Keeps only the three known words of each property; an entry left empty is dropped (undefined). */
export function nettoyerDisposition(brut: unknown): DispositionCellule | undefined {
  if (!brut || typeof brut !== 'object') return undefined;
  const o = brut as Record<string, unknown>;
  const d: DispositionCellule = {};
  if (estDans(ALIGNEMENTS_H, o.h)) d.h = o.h;
  if (estDans(ALIGNEMENTS_V, o.v)) d.v = o.v;
  if (estDans(DENSITES, o.pad)) d.pad = o.pad;
  return d.h || d.v || d.pad ? d : undefined;
}

function nettoyerTable(brut: unknown): Record<string, DispositionCellule> {
  const table: Record<string, DispositionCellule> = {};
  if (!brut || typeof brut !== 'object' || Array.isArray(brut)) return table;
  for (const [cle, valeur] of Object.entries(brut as Record<string, unknown>)) {
    const d = nettoyerDisposition(valeur);
    if (d) table[cle] = d;
  }
  return table;
}

export function nettoyerAlignements(brut: unknown): PreferencesAlignement {
  if (!brut || typeof brut !== 'object' || Array.isArray(brut)) return alignementsVides();
  const o = brut as Record<string, unknown>;
  return {
    densiteGlobale: estDans(DENSITES, o.densiteGlobale) ? o.densiteGlobale : 'normal',
    colonnes: nettoyerTable(o.colonnes),
    cellules: nettoyerTable(o.cellules),
  };
}

function lireTout(stockage: Stockage | null): Record<string, unknown> {
  try {
    const texte = stockage?.getItem(CLE_ALIGNEMENT);
    const brut: unknown = texte ? JSON.parse(texte) : null;
    return brut && typeof brut === 'object' && !Array.isArray(brut) ? (brut as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

export function lireAlignementsModule(
  moduleId: string,
  stockage: Stockage | null = stockageLocal(),
): PreferencesAlignement {
  return nettoyerAlignements(lireTout(stockage)[moduleId]);
}

export function ecrireAlignementsModule(
  moduleId: string,
  preferences: PreferencesAlignement,
  stockage: Stockage | null = stockageLocal(),
): PreferencesAlignement {
  const propres = nettoyerAlignements(preferences);
  const tout = lireTout(stockage);
  tout[moduleId] = propres;
  try {
    stockage?.setItem(CLE_ALIGNEMENT, JSON.stringify(tout));
  } catch {
    // A full or disabled storage loses the preference, never the table.
  }
  return propres;
}

/** Merges `changement` into the entry; a property set to undefined is removed. */
function fusionner(existante: DispositionCellule | undefined, changement: DispositionCellule): DispositionCellule {
  return { ...existante, ...changement };
}

export function definirDispositionCellule(
  moduleId: string,
  idEnregistrement: string,
  cleColonne: string,
  changement: DispositionCellule,
  stockage: Stockage | null = stockageLocal(),
): PreferencesAlignement {
  const prefs = lireAlignementsModule(moduleId, stockage);
  const cle = cleCellule(idEnregistrement, cleColonne);
  prefs.cellules[cle] = fusionner(prefs.cellules[cle], changement);
  return ecrireAlignementsModule(moduleId, prefs, stockage);
}

export function definirDispositionColonne(
  moduleId: string,
  cleColonne: string,
  changement: DispositionCellule,
  stockage: Stockage | null = stockageLocal(),
): PreferencesAlignement {
  const prefs = lireAlignementsModule(moduleId, stockage);
  prefs.colonnes[cleColonne] = fusionner(prefs.colonnes[cleColonne], changement);
  return ecrireAlignementsModule(moduleId, prefs, stockage);
}

export function definirDensiteGlobale(
  moduleId: string,
  densite: Densite,
  stockage: Stockage | null = stockageLocal(),
): PreferencesAlignement {
  const prefs = lireAlignementsModule(moduleId, stockage);
  prefs.densiteGlobale = densite;
  return ecrireAlignementsModule(moduleId, prefs, stockage);
}

export function reinitialiserAlignementsModule(
  moduleId: string,
  stockage: Stockage | null = stockageLocal(),
): PreferencesAlignement {
  return ecrireAlignementsModule(moduleId, alignementsVides(), stockage);
}

/** The "(k)" of the "Alignement" button. */
export function nombrePersonnalisations(prefs: PreferencesAlignement): number {
  return (
    Object.keys(prefs.cellules).length +
    Object.keys(prefs.colonnes).length +
    (prefs.densiteGlobale !== 'normal' ? 1 : 0)
  );
}

const MOTS_CALCULES_A_DROITE = [
  'total', 'reste', 'valeur', 'montant', 'cout', 'recette', 'solde', 'net', 'brut', 'prix', 'part',
  'ecart', 'arriere', 'avance', 'moyenne', 'note', 'taux', 'qte', 'quantite', 'nb', 'nombre',
];
const MOTS_A_DROITE = [
  'montant', 'prix', 'total', 'reste', 'solde', 'tarif', 'cout', 'recette', 'salaire', 'frais',
  'ecolage', 'acompte', 'versement', 'qte', 'quantite', 'moyenne',
];
const DEBUTS_CENTRES = [
  'code', 'ref', 'reference', 'numero', 'num', 'matricule', 'immatriculation', 'prefixe', 'identifiant',
];
const MOTS_CENTRES = ['date', 'statut', 'etat'];

/** Amounts and numbers to the right, dates, codes and statuses centred, the rest to the left. */
export function alignementParDefaut(cle: string, type: string | undefined): AlignementH {
  const k = cle.toLowerCase();
  const contient = (mots: readonly string[]) => mots.some((m) => k.includes(m));
  if (type === 'montant' || type === 'decimal' || type === 'entier') return 'right';
  if (type === 'calcule') {
    if (contient(MOTS_CALCULES_A_DROITE)) return 'right';
  } else if (contient(MOTS_A_DROITE)) {
    return 'right';
  }
  if (type === 'date' || type === 'statut') return 'center';
  if (DEBUTS_CENTRES.some((d) => k.startsWith(d))) return 'center';
  if (k === 'id' || k.startsWith('id_')) return 'center';
  if (contient(MOTS_CENTRES)) return 'center';
  return 'left';
}

/** A cell's own entry wins, then its column's entry, then the column's defaults. */
export function dispositionResolue(
  prefs: PreferencesAlignement,
  idEnregistrement: string,
  cleColonne: string,
  hParDefaut: AlignementH,
): DispositionResolue {
  const cellule = prefs.cellules[cleCellule(idEnregistrement, cleColonne)];
  const colonne = prefs.colonnes[cleColonne];
  return {
    h: cellule?.h ?? colonne?.h ?? hParDefaut,
    v: cellule?.v ?? colonne?.v ?? 'middle',
    pad: cellule?.pad ?? colonne?.pad ?? prefs.densiteGlobale,
  };
}
