import { describe, expect, it } from 'vitest';
import type { Fiche } from '../../modules/types';
import {
  etatInitial,
  fermeturePanneau,
  fermetureVue,
  reduireEcran,
  type ActionEcran,
  type Depart,
  type EtatEcran,
  type EtatFormulaire,
} from './etatEcran';

const depart: Depart = {
  liste: { recherche: 'eleve', filtre: 'TOUS', triColonne: 'date_evenement', triSens: 'desc' },
  limite: 40,
  orientationListe: 'landscape',
  orientationFiche: 'portrait',
};
const fiche = (id: string, extra: Partial<Fiche> = {}): Fiche =>
  ({ id, op_uuid: `op-${id}`, version_enregistrement: 1, cree_le: '', modifie_le: '', est_exemple: false, est_formation: false, ...extra }) as Fiche;
const a = fiche('a');
const b = fiche('b');
const formNouveau: EtatFormulaire = { valeurs: { quantite: 1 }, erreurs: {}, base: null, versionBase: 1, sale: false };
const formSale: EtatFormulaire = { ...formNouveau, sale: true };

const initial = etatInitial(depart);
const avec = (changement: Partial<EtatEcran>): EtatEcran => ({ ...initial, ...changement });
const appliquer = (e: EtatEcran, ...actions: ActionEcran[]) => actions.reduce(reduireEcran, e);

describe('module screen state', () => {
  it.each<[string, EtatEcran, ActionEcran[], Partial<EtatEcran>]>([
    ['a list change keeps the rest and draws the first rows again', avec({ limite: 230 }), [{ type: 'changerListe', changement: { recherche: '' } }], { liste: { ...depart.liste, recherche: '' }, limite: 30 }],
    ['more rows', initial, [{ type: 'afficherPlus' }], { limite: 240 }],
    ['opening a sheet closes the row action sheet', avec({ feuilleLigne: a }), [{ type: 'ouvrirFiche', fiche: a }], { vue: 'fiche', ficheOuverte: a, feuilleLigne: null }],
    ['a clean form returns to the list at once', avec({ vue: 'formulaire', form: formNouveau }), [{ type: 'demanderRetourListe' }], { vue: 'liste', form: null, dialogueSaisie: false }],
    ['a dirty form asks first', avec({ vue: 'formulaire', form: formSale }), [{ type: 'demanderRetourListe' }], { vue: 'formulaire', form: formSale, dialogueSaisie: true }],
    ['"Abandonner" leaves the dirty form', avec({ vue: 'formulaire', form: formSale, dialogueSaisie: true }), [{ type: 'montrerListe' }], { vue: 'liste', form: null, dialogueSaisie: false }],
    ['a sheet returns to the list', avec({ vue: 'fiche', ficheOuverte: a }), [{ type: 'demanderRetourListe' }], { vue: 'liste', ficheOuverte: null }],
    [
      'a field change clears that field\'s error only, computes and marks dirty',
      avec({ vue: 'formulaire', form: { ...formNouveau, erreurs: { quantite: 'x', nom_client: 'y' } } }),
      [{ type: 'champModifie', cle: 'quantite', valeur: 2, calculer: (v) => ({ ...v, double: Number(v.quantite) * 2 }) }],
      { form: { ...formNouveau, valeurs: { quantite: 2, double: 4 }, erreurs: { nom_client: 'y' }, sale: true } },
    ],
    ['a change without a form is ignored', initial, [{ type: 'champModifie', cle: 'q', valeur: 1, calculer: (v) => v }], {}],
    [
      'refused values show their errors and close the guard',
      avec({ vue: 'formulaire', form: formSale, dialogueSaisie: true }),
      [{ type: 'formulaireRefuse', valeurs: { quantite: -1 }, erreurs: { quantite: 'négatif' } }],
      { form: { ...formSale, valeurs: { quantite: -1 }, erreurs: { quantite: 'négatif' } }, dialogueSaisie: false },
    ],
    ['a conflict leaves the form without a guard', avec({ vue: 'formulaire', form: formSale }), [{ type: 'conflit' }], { vue: 'liste', form: null }],
    ['deleting the open sheet\'s record returns to the list', avec({ vue: 'fiche', ficheOuverte: a, selection: new Set(['a', 'b']) }), [{ type: 'supprimees', ids: ['a'] }], { vue: 'liste', ficheOuverte: null, selection: new Set(['b']) }],
    ['deleting another record keeps the sheet', avec({ vue: 'fiche', ficheOuverte: a }), [{ type: 'supprimees', ids: ['b'] }], { vue: 'fiche', ficheOuverte: a }],
    ['a delete request closes the row action sheet', avec({ feuilleLigne: a }), [{ type: 'demanderSuppression', suppression: { ids: ['a'], libelle: 'A' } }], { feuilleLigne: null, suppression: { ids: ['a'], libelle: 'A' } }],
    ['ticking twice unticks', initial, [{ type: 'cocher', id: 'a' }, { type: 'cocher', id: 'b' }, { type: 'cocher', id: 'a' }], { selection: new Set(['b']) }],
    ['"Tout sélectionner" selects the visible records', avec({ selection: new Set(['z']) }), [{ type: 'toutSelectionner', visibles: ['a', 'b'] }], { selection: new Set(['a', 'b']) }],
    ['as many selected as visible: the selection is cleared', avec({ selection: new Set(['z', 'y']) }), [{ type: 'toutSelectionner', visibles: ['a', 'b'] }], { selection: new Set() }],
    ['the sheet shows the freshly read record', avec({ vue: 'fiche', ficheOuverte: a }), [{ type: 'fichesRelues', fiches: [b, fiche('a', { version_enregistrement: 2 })] }], { ficheOuverte: fiche('a', { version_enregistrement: 2 }) }],
    ['a record gone from the table leaves the sheet as it was', avec({ vue: 'fiche', ficheOuverte: a }), [{ type: 'fichesRelues', fiches: [b] }], { ficheOuverte: a }],
    ['choosing the list orientation here is remembered', initial, [{ type: 'orientationListe', orientation: 'portrait' }], { orientationListe: 'portrait', listeChoisieIci: true }],
    ['the sheet orientation does not count as a list choice', initial, [{ type: 'orientationFiche', orientation: 'landscape' }], { orientationFiche: 'landscape', listeChoisieIci: false }],
    ['closing the message', avec({ message: { texte: 'x', genre: 'info', numero: 3 } }), [{ type: 'fermerMessage' }], { message: null }],
  ])('%s', (_cas, avant, actions, attendu) => {
    expect(appliquer(avant, ...actions)).toEqual({ ...avant, ...attendu });
  });

  it('numbers every message, so that the same text shown again is brought into view again', () => {
    const e = appliquer(initial, { type: 'message', texte: 'Enregistré.', genre: 'succes' }, { type: 'message', texte: 'Enregistré.', genre: 'succes' });
    expect(e.message).toEqual({ texte: 'Enregistré.', genre: 'succes', numero: 2 });
  });

  it('another module or mode clears everything, the message included, and starts from its memory', () => {
    const charge = avec({
      vue: 'fiche',
      ficheOuverte: a,
      form: formSale,
      message: { texte: 'WhatsApp ouvert avec le récapitulatif de la fiche.', genre: 'succes', numero: 1 },
      suppression: { ids: ['a'], libelle: 'A' },
      dialogueSaisie: true,
      outilsOuverts: true,
      feuilleLigne: b,
      selection: new Set(['a']),
      listeChoisieIci: true,
      enregistrementEnCours: true,
    });
    const autre: Depart = { ...depart, liste: { recherche: '', filtre: 'TOUS', triColonne: null, triSens: 'asc' }, limite: 30 };
    expect(reduireEcran(charge, { type: 'reinitialiser', depart: autre })).toEqual({ ...etatInitial(autre), enregistrementEnCours: true });
  });
});

describe('back requests', () => {
  it.each<[string, Partial<EtatEcran>, ActionEcran | null, ActionEcran | null]>([
    ['the leave-form dialog first', { dialogueSaisie: true, outilsOuverts: true, vue: 'formulaire' }, { type: 'dialogueSaisie', ouvert: false }, { type: 'demanderRetourListe' }],
    ['then the tools panel', { outilsOuverts: true, suppression: { ids: [], libelle: '' } }, { type: 'outils', ouverts: false }, null],
    ['then the row action sheet', { feuilleLigne: a, suppression: { ids: [], libelle: '' } }, { type: 'feuilleLigne', fiche: null }, null],
    ['then the delete confirmation', { suppression: { ids: [], libelle: '' }, vue: 'fiche' }, { type: 'fermerSuppression' }, { type: 'demanderRetourListe' }],
    ['then the form or sheet', { vue: 'fiche', ficheOuverte: a }, null, { type: 'demanderRetourListe' }],
    ['nothing open: not consumed', {}, null, null],
  ])('%s', (_cas, changement, panneau, vue) => {
    const e = avec(changement);
    expect(fermeturePanneau(e)).toEqual(panneau);
    expect(fermetureVue(e)).toEqual(vue);
  });
});
