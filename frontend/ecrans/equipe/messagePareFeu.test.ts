// The firewall notice: silent where nothing is read or nothing blocks, an alert for each reading
// that blocks the team, "unknown" where the firewall could not be read.
import { describe, expect, it } from 'vitest';
import { lireEtatPareFeu, type EtatPareFeu } from '../../hote';
import { avisPareFeu } from './messagePareFeu';

const prive: EtatPareFeu = {
  lu: true, profils: ['prive'], actif: true, toutBloque: false,
  regleAutorise: true, regleAutreProfil: false, regleBloque: false, erreur: '',
};

describe('avisPareFeu', () => {
  const cas: { nom: string; etat: EtatPareFeu; niveau: 'alerte' | 'inconnu' | null; contient?: RegExp[]; absent?: RegExp }[] = [
    { nom: 'Linux : rien de lu', etat: lireEtatPareFeu({ lu: false }), niveau: null },
    { nom: "règle de l'installation, réseau privé", etat: prive, niveau: null },
    { nom: 'pare-feu coupé, réseau public', etat: { ...prive, profils: ['public'], actif: false, regleAutorise: false }, niveau: null },
    {
      nom: 'réseau public, règle pour les réseaux privés seulement',
      etat: { ...prive, profils: ['public'], regleAutorise: false, regleAutreProfil: true },
      niveau: 'alerte', contient: [/n'est pas classé « Privé »/, /choisissez « Privé »/],
    },
    {
      nom: 'aucune règle, réseau privé',
      etat: { ...prive, regleAutorise: false },
      niveau: 'alerte', contient: [/Aucune règle/, /Réseaux privés/, /programme d'installation/], absent: /classé « Public »/,
    },
    {
      nom: 'aucune règle, réseau public',
      etat: { ...prive, profils: ['public'], regleAutorise: false },
      niveau: 'alerte', contient: [/Aucune règle/, /classé « Public »/],
    },
    {
      nom: 'refus gardé par Windows',
      etat: { ...prive, regleBloque: true },
      niveau: 'alerte', contient: [/bloque ZERPAL Lumivane Pro/, /Autoriser une application/],
    },
    { nom: 'tout bloqué', etat: { ...prive, toutBloque: true }, niveau: 'alerte', contient: [/toutes les connexions entrantes/] },
    {
      nom: 'règles illisibles',
      etat: { ...prive, regleAutorise: null, regleAutreProfil: null, regleBloque: null, erreur: 'règles du pare-feu illisibles' },
      niveau: 'inconnu', contient: [/n'ont pas pu être lues \(règles du pare-feu illisibles\)/], absent: /seront bloqués/,
    },
    {
      nom: 'pare-feu illisible',
      etat: lireEtatPareFeu({ lu: true, erreur: 'pare-feu Windows illisible' }),
      niveau: 'inconnu', contient: [/n'a pas pu être lu \(pare-feu Windows illisible\)/],
    },
  ];
  it.each(cas)('$nom', ({ etat, niveau, contient = [], absent }) => {
    const avis = avisPareFeu(etat);
    expect(avis?.niveau ?? null).toBe(niveau);
    for (const motif of contient) expect(avis?.texte).toMatch(motif);
    if (absent) expect(avis?.texte).not.toMatch(absent);
  });
});

describe('lireEtatPareFeu', () => {
  it('keeps null for what was not read and drops unknown profiles', () => {
    expect(
      lireEtatPareFeu({ lu: true, profils: ['public', 'autre', 3], actif: true, toutBloque: 'non', regleAutorise: null, erreur: 5 }),
    ).toEqual({
      lu: true, profils: ['public'], actif: true, toutBloque: null,
      regleAutorise: null, regleAutreProfil: null, regleBloque: null, erreur: '',
    });
  });
});
