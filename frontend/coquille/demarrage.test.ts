import { describe, expect, it, vi } from 'vitest';
import type { CompteLocal } from '../services/session';
import { demarrer, type DependancesDemarrage } from './demarrage';
import { structureParDefaut } from '../documents/structure';

const patron = { id: 'c1', identifiant: 'patron', actif: true } as unknown as CompteLocal;

function dependances(comptes: CompteLocal[], marqueur: string | null): DependancesDemarrage & { ordre: string[] } {
  const ordre: string[] = [];
  return {
    ordre,
    detecterSecondaire: async () => false,
    lireDebut: async () => {
      ordre.push('base');
      return { comptes, structure: structureParDefaut(), invitations: [] };
    },
    lireMarqueur: () => marqueur,
    lireEtatPartage: async () => {
      ordre.push('partage');
      return null;
    },
    compterFiches: vi.fn(async () => ({ module1: 3 })),
  };
}

describe('demarrer', () => {
  it.each([
    ['a fresh device opens on the assistant', [], null, null],
    ['a stored account opens on the PIN screen', [patron], null, null],
    ['a live session opens on the home screen', [patron], 'c1', { module1: 3 }],
  ])('counts the records only when the start opens on the home screen: %s', async (_cas, comptes, marqueur, attendu) => {
    const d = dependances(comptes, marqueur);
    const r = await demarrer(d);
    expect(r.comptesFiches).toEqual(attendu);
    expect(d.compterFiches).toHaveBeenCalledTimes(attendu ? 1 : 0);
  });

  it('asks the host about sharing before waiting for the database', async () => {
    const d = dependances([patron], null);
    await demarrer(d);
    expect(d.ordre).toEqual(['partage', 'base']);
  });

  it('reports a database that cannot be read', async () => {
    const d = dependances([], null);
    d.lireDebut = async () => {
      throw new Error('base fermée');
    };
    await expect(demarrer(d)).rejects.toThrow('base fermée');
  });
});
