import { describe, expect, it } from 'vitest';
import { MODULES, moduleParId } from '../../modules/registre';
import type { DefinitionChamp, DefinitionModule } from '../../modules/types';
import {
  agencerFormulaire, colonnesMobiles, largeurEstimee, largeurMinimaleChamp, minimauxChamps, partagerLigne, profilLargeur,
  type LargeurFormulaire,
} from './agencement';
import {
  masquerDate,
  partieSousCurseur,
  verifierDate,
  verifierDateEnSortie,
  verifierDatePendantSaisie,
  grilleMois,
  sauterDecennie,
} from './dates';
import { indiceChamp, libelleCourt, placeholderChamp } from './libelles';
import { convertirChiffres, grouperChiffres } from './saisie';
import { lireBrouillon, ecrireBrouillon, validerValeurs, valeursNouveauFormulaire, cleBrouillon } from './formulaire';

const m = (id: string) => moduleParId(id) as DefinitionModule;
const champ = (mod: string, cle: string) => m(mod).champs.find((c) => c.cle === cle) as DefinitionChamp;

/** Rows as lists of "key percent". */
function lignes(id: string): string[][] {
  const rangs: string[][] = [];
  for (const p of agencerFormulaire(m(id).champs)) (rangs[p.ligne] ??= []).push(`${p.cle} ${p.pourcent}`);
  return rangs;
}

describe('form layout from 768 px', () => {
  it('module 1', () => {
    expect(lignes('module1')).toEqual([
      ['numero_contrat 20', 'date_evenement 20', 'date_livraison 20', 'nom_client 40'],
      ['lieu_ceremonie 30', 'type_evenement 30', 'formule_choisie 30', 'quantite 10'],
      ['prix_unitaire 25', 'montant_total 25', 'montant_verse 25', 'reste_a_payer 25'],
      ['mode_paiement 50', 'statut 50'],
      ['observations 100'],
    ]);
  });

  it('module 4', () => {
    expect(lignes('module4')).toEqual([
      ['code_contact 22', 'nom_complet 45', 'role_contact 33'],
      ['telephone 25', 'zone_specialite 25', 'date_ajout 25', 'statut 25'],
      ['observations 100'],
    ]);
  });

  it('every row of every module shares exactly 100 %', () => {
    for (const mod of MODULES) {
      const sommes = new Map<number, number>();
      for (const p of agencerFormulaire(mod.champs)) sommes.set(p.ligne, (sommes.get(p.ligne) ?? 0) + p.pourcent);
      expect([...sommes.values()].every((s) => s === 100), mod.id).toBe(true);
    }
  });

  it.each([
    [[40, 30, 20], [45, 33, 22]],
    [[10, 10, 10], [34, 33, 33]],
    [[80, 5, 5, 5], [80, 10, 10, 10]], // over 100 after the floor of 10: four passes at most
    [[30], [100]],
  ])('shares %j as %j', (poids, attendu) => expect(partagerLigne(poids)).toEqual(attendu));

  it('rebalances a lone narrow field into the previous row', () => {
    const champs: DefinitionChamp[] = [
      { cle: 'nom_complet', libelle: 'Nom complet', type: 'texte' },
      { cle: 'designation', libelle: 'Désignation', type: 'texte' },
      { cle: 'quantite', libelle: 'Quantité', type: 'entier' },
      { cle: 'prix', libelle: 'Prix', type: 'montant' },
      { cle: 'taux', libelle: 'Taux', type: 'texte' },
    ];
    // 40+40+10 = 90 fits, then 20 would give 110: a new row [prix, taux].
    expect(agencerFormulaire(champs).map((p) => `${p.cle}:${p.ligne}`)).toEqual([
      'nom_complet:0', 'designation:0', 'quantite:0', 'prix:1', 'taux:1',
    ]);
    const seul: DefinitionChamp[] = [
      { cle: 'nom_complet', libelle: 'Nom', type: 'texte' },
      { cle: 'designation', libelle: 'Désignation', type: 'texte' },
      { cle: 'lieu', libelle: 'Lieu', type: 'texte' },
    ];
    // 40+40 = 80, the place (30) opens a row alone and joins back: 110 ≤ 115.
    expect(agencerFormulaire(seul).map((p) => `${p.cle}:${p.ligne}:${p.pourcent}`)).toEqual([
      'nom_complet:0:37', 'designation:0:36', 'lieu:0:27',
    ]);
  });

  it.each([
    [{ cle: 'observations', type: 'texte' }, 'pleine_largeur'],
    [{ cle: 'nb_invites', type: 'texte' }, 'compact'],
    [{ cle: 'credits_ects', type: 'texte' }, 'compact'],
    [{ cle: 'kilometrage', type: 'entier' }, 'modere'],
    [{ cle: 'annee_achat', type: 'entier', libelle: 'Année' }, 'genereux'],
    [{ cle: 'ref_client', type: 'texte' }, 'modere'],
    [{ cle: 'adresse_livraison', type: 'texte' }, 'genereux'],
    [{ cle: 'ville', type: 'texte' }, 'modere'],
    [{ cle: 'divers', type: 'texte', court: true }, 'modere'],
    [{ cle: 'divers', type: 'texte', libelle: 'Âge du capitaine' }, 'genereux'],
    [{ cle: 'divers', type: 'texte', libelle: 'Age du capitaine' }, 'compact'],
  ])('profile of %j is %s', (partiel, profil) => {
    expect(profilLargeur({ libelle: 'Divers', ...partiel } as DefinitionChamp)).toBe(profil);
  });
});

describe('form layout in a narrow form', () => {
  const rangs = (champs: readonly DefinitionChamp[], largeur?: LargeurFormulaire) => {
    const r: string[][] = [];
    for (const p of agencerFormulaire(champs, largeur)) (r[p.ligne] ??= []).push(`${p.cle} ${p.pourcent}`);
    return r;
  };

  it('gives way row by row until every label and value fits (module 1 at 800 px)', () => {
    const mod = m('module1');
    const largeur = { disponiblePx: 648, minimaux: minimauxChamps(mod.champs, 'FCFA', 13.76) };
    const places = agencerFormulaire(mod.champs, largeur);
    for (const p of places) expect((p.pourcent / 100) * 648 - 12, p.cle).toBeGreaterThanOrEqual(largeur.minimaux[p.cle]);
    expect(rangs(mod.champs, largeur)[0]).toEqual(['numero_contrat 34', 'date_evenement 33', 'date_livraison 33']);
    // Rows that fit keep their fields: the two status lists still share a row.
    expect(rangs(mod.champs, largeur)).toContainEqual(['mode_paiement 50', 'statut 50']);
  });

  it('keeps the four-field rows when the form is wide enough', () => {
    const mod = m('module4');
    expect(rangs(mod.champs, { disponiblePx: 1400, minimaux: minimauxChamps(mod.champs, 'FCFA', 13) })).toEqual(rangs(mod.champs));
  });

  it('puts a field alone when even half a row is too narrow for its label', () => {
    const champs: DefinitionChamp[] = [
      { cle: 'date_debut', libelle: 'Échéance assurance', type: 'date' },
      { cle: 'date_fin', libelle: 'Fin', type: 'date' },
    ];
    const minimaux = minimauxChamps(champs, 'FCFA', 14);
    expect(minimaux.date_debut).toBeGreaterThan(minimaux.date_fin);
    expect(rangs(champs, { disponiblePx: 300, minimaux })).toEqual([['date_debut 100'], ['date_fin 100']]);
    expect(rangs(champs, { disponiblePx: 900, minimaux })).toEqual([['date_debut 50', 'date_fin 50']]);
  });

  it.each([
    ['a long amount label', { cle: 'montant_verse', libelle: 'Acompte / Encaissé', type: 'montant' }, 'Acompte / Encaissé (FCFA)'],
    ['a short date label: the date itself', { cle: 'date', libelle: 'Date', type: 'date' }, '00/00/0000'],
  ] as const)('measures %s', (_, champ, plusLarge) => {
    const taille = 14;
    const minimum = largeurMinimaleChamp(champ as DefinitionChamp, 'FCFA', taille);
    expect(minimum).toBeGreaterThanOrEqual(Math.round(largeurEstimee(plusLarge) * taille));
  });
});

describe('phone columns of the form', () => {
  it('module 1: only the number with the event date, and the payment with the status, share rows', () => {
    const cols = colonnesMobiles(m('module1').champs, 'FCFA');
    const demi = Object.entries(cols).filter(([, c]) => c === 'half').map(([k]) => k);
    expect(demi).toEqual(['numero_contrat', 'date_evenement', 'mode_paiement', 'statut']);
  });

  it.each([
    ['Date événement *', 8.54],
    ['Tarif prestation (FCFA) *', 12.22],
    ['MW@#% iltfrj', 4.6 + 0.32 + 0.32 * 2 + 0.42 * 4],
  ])('estimates %j at %d', (texte, largeur) => expect(largeurEstimee(texte)).toBeCloseTo(largeur, 2));
});

describe('derived labels of the five modules', () => {
  const derives = MODULES.flatMap((mod) =>
    mod.champs.map((c) => ({ mod: mod.id, cle: c.cle, libelle: c.libelle, court: libelleCourt(c, 'FCFA') })),
  );

  it('differ from the label exactly where expected', () => {
    const differents = derives.filter((d) => d.court !== d.libelle).map((d) => `${d.mod}.${d.cle}: ${d.court}`);
    expect(differents).toEqual([
      'module1.lieu_ceremonie: Lieu / Paroisse /',
      'module1.prix_unitaire: Tarif prestation (FCFA)',
      'module1.montant_total: Total contrat (FCFA)',
      'module1.montant_verse: Acompte / Encaissé (FCFA)',
      'module1.reste_a_payer: Reste avant livraison (FCFA)',
      'module1.observations: Horaires',
      'module2.intitule_formule: Nom du forfait /',
      'module2.prix_unitaire: Tarif public (FCFA)',
      'module2.montant_total: Total pack (FCFA)',
      'module2.observations: Conditions d\'acompte',
      'module3.prix_unitaire: Valeur unitaire (FCFA)',
      'module3.montant_total: Valeur parc (FCFA)',
      'module3.observations: Nb déclenchements',
      'module4.nom_complet: Nom / Famille /',
      'module4.observations: Tarif journée',
      'module5.montant: Montant (FCFA)',
      'module5.observations: Réf. Mobile Money',
    ]);
  });

  it('hints, placeholders and the currency of the organisation', () => {
    expect(indiceChamp(champ('module2', 'observations'), 'FCFA')).toBe('50 % réservation');
    expect(indiceChamp(champ('module1', 'prix_unitaire'), 'FCFA')).toBe('Chiffres uniquement (espaces auto)');
    expect(indiceChamp(champ('module1', 'montant_total'), 'FCFA')).toBe('Calcul automatique en temps réel');
    expect(indiceChamp(champ('module1', 'statut'), 'FCFA')).toBe('Choisir une option');
    expect(indiceChamp(champ('module1', 'nom_client'), 'FCFA')).toBe('Renseigner : mariés / famille');
    expect(placeholderChamp(champ('module1', 'nom_client'), 'FCFA')).toBe('Saisir mariés / famille');
    expect(placeholderChamp(champ('module4', 'telephone'), 'FCFA')).toBe('+242 06 123 45 67');
    expect(placeholderChamp(champ('module1', 'prix_unitaire'), 'FCFA')).toBe('Ex. 25 000');
    expect(placeholderChamp(champ('module1', 'quantite'), 'FCFA')).toBe('Ex. 1');
    expect(libelleCourt(champ('module1', 'prix_unitaire'), 'CDF')).toBe('Tarif prestation (CDF)');
    expect(libelleCourt({ cle: 'x', libelle: 'Référence du dossier (XAF)', type: 'texte' }, 'FCFA')).toBe('Réf. dossier');
    expect(indiceChamp({ cle: 'x', libelle: 'Numéro (auto)', type: 'texte' }, 'FCFA')).toBe('Renseigner : numéro');
  });
});

describe('dates', () => {
  it.each([
    ['31022026', '31/02/2026'],
    ['3', '3'],
    ['31', '31'],
    ['310', '31/0'],
    ['3102', '31/02'],
    ['31022', '31/02/2'],
    ['31/02/20269', '31/02/2026'],
    ['2026-11-20', '20/11/2026'],
    ['ab12cd', '12'],
  ])('masks %j as %j', (entree, attendu) => expect(masquerDate(entree)).toBe(attendu));

  it.each([
    ['31/02/2026', "La date 31/02/2026 n'existe pas dans le calendrier."],
    ['29/02/2028', null],
    ['29/02/2027', "La date 29/02/2027 n'existe pas dans le calendrier."],
    ['31/04/2026', "La date 31/04/2026 n'existe pas dans le calendrier."],
    ['00/01/2026', "La date 00/01/2026 n'existe pas dans le calendrier."],
    ['15/06/1899', "L'année doit être comprise entre 1900 et 2100."],
    ['15/13/2026', 'Le mois doit être compris entre 01 et 12.'],
    ['1/2/2026', 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).'],
    [' 01/01/2100 ', null],
  ])('full check of %j', (texte, message) => expect(verifierDate(texte)).toBe(message));

  it.each([
    ['32', true, 'Le jour doit être compris entre 01 et 31.'],
    ['15/13', true, 'Le mois doit être compris entre 01 et 12.'],
    ['15/1', true, null],
    ['', true, 'La date est obligatoire (format JJ/MM/AAAA).'],
    ['', false, null],
    ['31/02/2026', true, "La date 31/02/2026 n'existe pas dans le calendrier."],
  ])('while typing %j (required %s)', (masque, obligatoire, message) =>
    expect(verifierDatePendantSaisie(masque, obligatoire)).toBe(message),
  );

  it('checks on leaving', () => {
    expect(verifierDateEnSortie('  ', true)).toBe('La date est obligatoire (format JJ/MM/AAAA).');
    expect(verifierDateEnSortie('', false)).toBeNull();
    expect(verifierDateEnSortie('12/1', false)).toBe('Format attendu : JJ/MM/AAAA (ex. 20/11/2026).');
  });

  it.each([
    [0, [0, 2]], [2, [0, 2]], [3, [3, 5]], [5, [3, 5]], [6, [6, 10]], [10, [6, 10]],
  ])('caret %i selects %j', (pos, plage) => expect(partieSousCurseur(pos)).toEqual(plage));

  it('calendar grid starts on Monday and decades stay within 1920–2050', () => {
    // 1 December 2026 is a Tuesday: one empty cell.
    const decembre = grilleMois(2026, 11);
    expect(decembre.slice(0, 2)).toEqual([null, 1]);
    expect(decembre.filter((c) => c !== null)).toHaveLength(31);
    expect(grilleMois(2026, 1).filter((c) => c !== null)).toHaveLength(28);
    expect(sauterDecennie(1925, -1)).toBe(1920);
    expect(sauterDecennie(2045, 1)).toBe(2050);
  });
});

describe('digits-only entry', () => {
  it.each([
    ['1 250 000', 1250000],
    ['1\u00a0250\u202f000', 1250000],
    ['12,5', 125],
    ['-350', -350],
    ['35 000 FCFA', 35000],
    ['-', ''],
    ['', ''],
    ['abc', ''],
    ['1-2', ''],
  ])('converts %j to %j', (texte, valeur) => expect(convertirChiffres(texte)).toBe(valeur));

  it.each([
    [1250000, '1 250 000'],
    [-350, '-350'],
    [0, '0'],
    ['', ''],
    [999, '999'],
  ])('groups %j as %j', (valeur, texte) => expect(grouperChiffres(valeur)).toBe(texte));
});

describe('save checks and drafts', () => {
  it('reports required, date and negative errors with the full label', () => {
    const valeurs = {
      ...valeursNouveauFormulaire(m('module1'), {}),
      nom_client: '   ',
      date_evenement: '31/02/2026',
      montant_verse: -5,
    };
    const erreurs = validerValeurs(m('module1'), valeurs);
    expect(erreurs.nom_client).toBe('Le champ « Mariés / Famille » est obligatoire.');
    expect(erreurs.date_evenement).toBe("La date 31/02/2026 n'existe pas dans le calendrier.");
    expect(erreurs.montant_verse).toBe('Le champ « Acompte / Encaissé » ne peut pas être négatif.');
    expect(erreurs.observations).toBeUndefined();
  });

  it('computes totals live and starts a new form from the draft', () => {
    const v = valeursNouveauFormulaire(m('module1'), { quantite: 2, prix_unitaire: 35000, numero_contrat: 'PRE-2026-0001' });
    expect(v.montant_total).toBe(70000);
    expect(v.numero_contrat).toBe('PRE-2026-0001');
    expect(v.statut).toBe('Réservé — Acompte reçu');
  });

  it('keeps one draft per module and mode, and ignores an unreadable one', () => {
    ecrireBrouillon('module5', false, { libelle_operation: 'Achat' });
    expect(lireBrouillon('module5', false)).toEqual({ libelle_operation: 'Achat' });
    expect(lireBrouillon('module5', true)).toEqual({});
    expect(cleBrouillon('module5', true)).toBe('zerpal-draft-module5-form');
    localStorage.setItem(cleBrouillon('module5', false), '{pas du json');
    expect(lireBrouillon('module5', false)).toEqual({});
  });
});
