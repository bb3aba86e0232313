// Shapes of a module definition and of the records it describes. A module is pure data
// plus a few formulas: the generic engine (store, screen, form, CSV, documents) reads it.

/** How a field is entered, stored, shown, validated and sorted. */
export type TypeChamp =
  | 'texte'
  | 'date'
  | 'select'
  | 'statut'
  | 'entier'
  | 'montant'
  | 'calcule'
  | 'textarea';

/**
 * Field values of a record, by field key. Values come from forms, CSV files, packages and
 * other devices, so nothing guarantees their type: read them through `enNombre` / `enTexte`.
 */
export type ValeursFiche = Record<string, unknown>;

/** Bookkeeping fields every stored record carries, whatever its module. */
export interface EnveloppeFiche {
  /** Random UUID, or `ex-<module id>-<n>` for an example record. Never changes. */
  id: string;
  /** Identifier of the operation that last wrote the record. */
  op_uuid: string;
  /** 1 at creation, +1 at every later save. */
  version_enregistrement: number;
  /** UTC ISO instant with milliseconds. */
  cree_le: string;
  modifie_le: string;
  est_exemple: boolean;
  est_formation: boolean;
}

/** A stored record: the envelope plus one value per field key. */
export type Fiche = EnveloppeFiche & ValeursFiche;

export interface DefinitionChamp {
  /** Property name of the value in the record (lower-case words joined by "_"). */
  readonly cle: string;
  /** Full label: CSV header, list header, PDF column, WhatsApp summary. */
  readonly libelle: string;
  readonly type: TypeChamp;
  readonly obligatoire?: boolean;
  /** Short value: only influences the form layout. */
  readonly court?: boolean;
  /** Default for a new record, also fills an empty cell on CSV import. */
  readonly auto?: () => string;
  /** Choices of a `select` or `statut` field; the first one is the default. */
  readonly options?: readonly string[];
  /** Formula of a `calcule` field, over the record's current values. */
  readonly calcule?: (valeurs: ValeursFiche) => number;
}

export interface DefinitionIndicateur {
  /** Label of the card, unique within the module. */
  readonly libelle: string;
  /** Shown with the money format in the organisation's currency. */
  readonly estMontant?: boolean;
  readonly formule: FormuleIndicateur;
}

/**
 * An indicator's formula over the records it counts. A formula that is a sum of one number per
 * record, taken in the records' order from 0, gives that number as `parFiche`: a long list adds
 * those up again without reading every record at each search.
 */
export type FormuleIndicateur = ((fiches: readonly ValeursFiche[]) => number) & {
  readonly parFiche?: (fiche: ValeursFiche) => number;
};

export interface DescripteurDocument {
  readonly id: string;
  readonly nom: string;
  readonly format: 'A4';
  readonly signable: boolean;
}

export interface TriDefaut {
  readonly colonne: string;
  readonly sens: 'asc' | 'desc';
}

export type IdModule = 'module1' | 'module2' | 'module3' | 'module4' | 'module5';

export interface DefinitionModule {
  readonly id: IdModule;
  /** Full name: screen title, menus, list document title. */
  readonly nom: string;
  /** Short name for narrow places. */
  readonly nomCourt: string;
  /** Base name of `icones/<icone>.svg`. */
  readonly icone: string;
  /** Name of the local table holding the records; unique across modules. */
  readonly table: string;
  /** Singular name of one record. */
  readonly objetCentral: string;
  /** Fields in form order. */
  readonly champs: readonly DefinitionChamp[];
  /** List columns; the first is the reference column, the first four are indexed. */
  readonly colonnes: readonly string[];
  readonly triDefaut: TriDefaut;
  readonly indicateurs: readonly DefinitionIndicateur[];
  readonly documents: readonly DescripteurDocument[];
  /** Empty in every module; nothing reads it. */
  readonly parametres: readonly never[];
  /** Example records: field values only, no envelope. */
  readonly exemples: readonly ValeursFiche[];
}
