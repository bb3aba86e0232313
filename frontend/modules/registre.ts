// The module registry: the five studio modules in their fixed order, and the rules the
// generic engine applies to any of them (defaults of a new record, computed fields,
// status field, reference of a record, indicators).

import { module1 } from './module1';
import { module2 } from './module2';
import { module3 } from './module3';
import { module4 } from './module4';
import { module5 } from './module5';
import type { DefinitionChamp, DefinitionModule, TypeChamp, ValeursFiche } from './types';
import { enTexte } from './valeurs';
import { dateDuJour } from './formules';

/**
 * Every module, in registry order. Menus, the home screen, database tables, example
 * loading, backups, packages and the snapshot all walk this list in this order.
 */
export const MODULES: readonly DefinitionModule[] = [module1, module2, module3, module4, module5];

/** The module with that `id` (navigation, per-module preferences), or undefined. */
export function moduleParId(id: string): DefinitionModule | undefined {
  return MODULES.find((m) => m.id === id);
}

/** The module stored in that table (records and tombstones arriving from outside), or undefined. */
export function moduleParTable(table: string): DefinitionModule | undefined {
  return MODULES.find((m) => m.table === table);
}

/** Names of the module tables, in registry order. */
export const TABLES_MODULES: readonly string[] = MODULES.map((m) => m.table);

/** True when the name is one of the registry's module tables. */
export function estTableModule(table: string): boolean {
  return TABLES_MODULES.includes(table);
}

/**
 * Default values of a new record, field by field in form order: the field's `auto`, else
 * today's date for a date, else the first option of a choice, else empty text.
 */
export function valeursParDefaut(module: DefinitionModule): ValeursFiche {
  const valeurs: ValeursFiche = {};
  for (const champ of module.champs) {
    if (champ.auto) valeurs[champ.cle] = champ.auto();
    else if (champ.type === 'date') valeurs[champ.cle] = dateDuJour();
    else if ((champ.type === 'select' || champ.type === 'statut') && champ.options && champ.options.length > 0)
      valeurs[champ.cle] = champ.options[0];
    else valeurs[champ.cle] = '';
  }
  return valeurs;
}

/**
 * A copy of the values with every computed field filled, in form order: a later formula
 * sees the results of earlier ones. The given object is not changed.
 */
export function appliquerCalculs(module: DefinitionModule, valeurs: ValeursFiche): ValeursFiche {
  const copie: ValeursFiche = { ...valeurs };
  for (const champ of module.champs) {
    if (champ.type === 'calcule' && champ.calcule) copie[champ.cle] = champ.calcule(copie);
  }
  return copie;
}

/** Parts of a computed field's key that make it an amount. */
const MOTS_MONETAIRES = ['total', 'reste', 'valeur', 'montant', 'cout', 'recette'] as const;

/**
 * The amount test: true for `montant` fields, and for computed fields whose key contains
 * "total", "reste", "valeur", "montant", "cout" or "recette".
 */
export function estChampMonetaire(cle: string, type: TypeChamp | string): boolean {
  if (type === 'montant') return true;
  if (type !== 'calcule') return false;
  return MOTS_MONETAIRES.some((mot) => cle.includes(mot));
}

/** True when the field is shown and summed as an amount. */
export function champEstMonetaire(champ: DefinitionChamp): boolean {
  return estChampMonetaire(champ.cle, champ.type);
}

/** The module's status field: its first field of type `statut`. */
export function champStatut(module: DefinitionModule): DefinitionChamp | undefined {
  return module.champs.find((c) => c.type === 'statut');
}

/** The field with that key, or undefined. */
export function champParCle(module: DefinitionModule, cle: string): DefinitionChamp | undefined {
  return module.champs.find((c) => c.cle === cle);
}

/** Key of the reference column: the first list column. */
export function cleReference(module: DefinitionModule): string {
  return module.colonnes[0];
}

/**
 * The text that names a record in headings and single-record documents: its reference
 * column, or the first eight characters of its `id` when that value is empty.
 */
export function referenceFiche(module: DefinitionModule, fiche: ValeursFiche): string {
  const reference = enTexte(fiche[cleReference(module)]);
  return reference !== '' ? reference : enTexte(fiche.id).slice(0, 8);
}

export interface ValeurIndicateur {
  libelle: string;
  valeur: number;
  estMontant: boolean;
}

/**
 * Every indicator of the module over the given records. Choosing the records (search,
 * status filter, examples left out) is the caller's business.
 */
export function calculerIndicateurs(module: DefinitionModule, fiches: readonly ValeursFiche[]): ValeurIndicateur[] {
  return module.indicateurs.map((i) => ({ libelle: i.libelle, valeur: i.formule(fiches), estMontant: i.estMontant === true }));
}
