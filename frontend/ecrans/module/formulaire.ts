// The record form's rules without its screen: the values a new or edited form starts from,
// the draft kept per module and mode, and the checks run on save.

import { appliquerCalculs, valeursParDefaut } from '../../modules/registre';
import type { DefinitionModule, Fiche, ValeursFiche } from '../../modules/types';
import { enNombre, enTexte } from '../../modules/valeurs';
import { verifierDate } from './dates';
import { stockageLocal, type Stockage } from '../../commun/stockageLocal';

/** Storage key of a module's new-record draft: one for real work, one for training. */
export function cleBrouillon(moduleId: string, formation: boolean): string {
  return `zerpal-draft-${moduleId}-${formation ? 'form' : 'op'}`;
}

type StockageSimple = Stockage;
const stockage = stockageLocal;

/** The draft's values; an absent or unreadable draft is empty. */
export function lireBrouillon(moduleId: string, formation: boolean, s: StockageSimple | null = stockage()): ValeursFiche {
  try {
    const texte = s?.getItem(cleBrouillon(moduleId, formation));
    const brut: unknown = texte ? JSON.parse(texte) : null;
    return brut && typeof brut === 'object' && !Array.isArray(brut) ? (brut as ValeursFiche) : {};
  } catch {
    return {};
  }
}

export function ecrireBrouillon(
  moduleId: string,
  formation: boolean,
  valeurs: ValeursFiche,
  s: StockageSimple | null = stockage(),
): void {
  try {
    s?.setItem(cleBrouillon(moduleId, formation), JSON.stringify(valeurs));
  } catch {
    // A full or disabled storage costs the draft only; the form keeps its values.
  }
}

export function effacerBrouillon(moduleId: string, formation: boolean, s: StockageSimple | null = stockage()): void {
  try {
    s?.removeItem(cleBrouillon(moduleId, formation));
  } catch {
    /* see ecrireBrouillon */
  }
}

const estVide = (v: unknown) => v === undefined || v === null || enTexte(v).trim() === '';

/** A new form: the draft, with every empty or missing value filled by the field's default. */
export function valeursNouveauFormulaire(module: DefinitionModule, brouillon: ValeursFiche): ValeursFiche {
  const defauts = valeursParDefaut(module);
  const valeurs: ValeursFiche = { ...brouillon };
  for (const champ of module.champs) if (estVide(valeurs[champ.cle])) valeurs[champ.cle] = defauts[champ.cle];
  return appliquerCalculs(module, valeurs);
}

/** An edit form: the record's value of every field (or empty text) and its id. */
export function valeursEdition(module: DefinitionModule, fiche: Fiche): ValeursFiche {
  const valeurs: ValeursFiche = { id: fiche.id };
  for (const champ of module.champs) valeurs[champ.cle] = fiche[champ.cle] ?? '';
  return appliquerCalculs(module, valeurs);
}

/** Base version of an edit: the record's version, 1 when it has none. */
export function versionDeBase(fiche: Fiche): number {
  const v = enNombre(fiche.version_enregistrement);
  return v > 0 ? v : 1;
}

/**
 * The save checks, field by field in form order: required, then a real date, then not
 * negative. Messages name the field by its full label. An empty result means valid.
 */
export function validerValeurs(module: DefinitionModule, valeurs: ValeursFiche): Record<string, string> {
  const erreurs: Record<string, string> = {};
  for (const champ of module.champs) {
    const v = valeurs[champ.cle];
    const libelle = champ.libelle.trim();
    if (champ.obligatoire && estVide(v)) {
      erreurs[champ.cle] = `Le champ « ${libelle} » est obligatoire.`;
    } else if (champ.type === 'date' && !estVide(v)) {
      const message = verifierDate(enTexte(v));
      if (message) erreurs[champ.cle] = message;
    } else if ((champ.type === 'entier' || champ.type === 'montant') && !estVide(v) && enNombre(v) < 0) {
      erreurs[champ.cle] = `Le champ « ${libelle} » ne peut pas être négatif.`;
    }
  }
  return erreurs;
}
