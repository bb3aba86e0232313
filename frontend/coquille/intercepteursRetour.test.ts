import { describe, expect, it } from 'vitest';
import { IntercepteursRetour } from './intercepteursRetour';

describe('back request handlers', () => {
  it('offers the request to one level only, stops at the first handler that consumes it, and forgets removed ones', () => {
    const appels: string[] = [];
    const h = new IntercepteursRetour();
    const gestionnaire = (nom: string, consomme: boolean) => (): boolean => {
      appels.push(nom);
      return consomme;
    };
    h.ajouter('module', gestionnaire('formulaire', false));
    const retirerFiche = h.ajouter('module', gestionnaire('fiche', true));
    h.ajouter('module', gestionnaire('jamais', true));
    h.ajouter('sauvegarde', gestionnaire('dialogue', true));

    expect(h.essayer('module')).toBe(true);
    expect(appels).toEqual(['formulaire', 'fiche']);

    retirerFiche();
    appels.length = 0;
    expect(h.essayer('module')).toBe(true);
    expect(appels).toEqual(['formulaire', 'jamais']);

    expect(h.essayer('calendrier')).toBe(false);
  });

  it('a late removal (an effect cleaned up twice) leaves the handlers registered since', () => {
    const h = new IntercepteursRetour();
    const retirer = h.ajouter('conflit', () => true);
    retirer();
    retirer();
    expect(h.essayer('conflit')).toBe(false);
    h.ajouter('conflit', () => true);
    retirer();
    expect(h.essayer('conflit')).toBe(true);
  });
});
