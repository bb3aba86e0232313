// What the help screen says about a module, drawn from its definition.

import type { DefinitionModule } from '../../modules/types';

/** The name of the module's first document, or "Document A4". */
export function documentAssocie(module: DefinitionModule): string {
  return module.documents[0]?.nom ?? 'Document A4';
}

/** Labels of the required fields; a module with none lists its first four fields instead. */
export function champsAGuider(module: DefinitionModule): string[] {
  const obligatoires = module.champs.filter((c) => c.obligatoire);
  return (obligatoires.length > 0 ? obligatoires : module.champs.slice(0, 4)).map((c) => c.libelle);
}

export function etapeChamps(module: DefinitionModule): string {
  return `Renseignez les champs obligatoires : ${champsAGuider(module).join(', ')}.`;
}

/** Short name for the tab, else the full name. */
export function libelleOnglet(module: DefinitionModule): string {
  return module.nomCourt || module.nom;
}
