// Public face of the record store. Screens call these functions; none of them touches IndexedDB.
export { ouvrirBase, obtenirBase, fermerBase, dansTransaction, type TransactionEcriture } from './base';
export * from './schema';
export * from './enveloppe';
export * from './tombstones';
export { lireTombstones, fusionnerTombstones, appliquerTombstones } from './tombstonesBase';
export * from './fiches';
export * from './exemples';
export * from '../sauvegarde/restauration';
export * from './tables';
