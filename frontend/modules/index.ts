// Public face of the module engine's data: definitions, registry look-ups and value helpers.
export * from './types';
export * from './registre';
export * from './valeurs';
export {
  STATUT_ANNULEE,
  dateDuJour,
  formaterDateJJMMAAAA,
  numeroAutomatique,
  formuleTotal,
  formuleReste,
} from './formules';
export { MODES_PAIEMENT } from './module1';
