// The module list: reading a module table (with its write mark), the records kept in memory for
// the life of the page, the first rows kept from one session to the next, the warm-up behind the
// home screen, and the prepared search and sort. Its one order (ordre.ts) serves the whole-list
// sort, the kept first rows and the prepared list alike. Screens read a list through `useListe`.
//
// Loading this module registers, with the store, the follower that carries the kept first rows
// along each write (tetes.ts).

export { amorcerListes } from './amorcage';
export { accesTeteLocal, type AccesTete, type SourceListe } from './lecture';
export { fichesAffichees, type SensTri } from './ordre';
export { FILTRE_TOUS, type EtatListe } from './regles';
export { LIGNES_INITIALES, type TeteListe } from './tetes';
export { useListe, type ListeModule } from './useListe';
