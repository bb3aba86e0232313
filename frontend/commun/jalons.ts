// Start-up milestones, left as performance marks named `lumivane:<jalon>`: the start-up benchmark
// reads them from the page to split a start into its steps. Only the first of each is marked, so a
// screen drawn again later does not move the milestone.

export type Jalon = 'script' | 'donnees' | 'premier-champ';

export function marquerJalon(jalon: Jalon): void {
  if (typeof performance === 'undefined' || typeof performance.mark !== 'function') return;
  const nom = `lumivane:${jalon}`;
  if (performance.getEntriesByName(nom, 'mark').length === 0) performance.mark(nom);
}
