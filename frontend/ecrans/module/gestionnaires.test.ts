import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../../modules/registre';
import type { DefinitionModule, Fiche, ValeursFiche } from '../../modules/types';
import { REFUS_CREATION, REFUS_MODIFICATION, REFUS_SUPPRESSION } from './actionsModule';
import type { AccesFiches, ResultatEcriture } from './ecriture';
import { etatInitial, type ActionEcran, type EtatEcran, type EtatFormulaire } from './etatEcran';
import { ecrireBrouillon, lireBrouillon } from './formulaire';
import { creerGestionnaires, type ContexteGestionnaires } from './gestionnaires';

const module5 = moduleParId('module5') as DefinitionModule;
const valides: ValeursFiche = {
  numero_piece: 'CAI-2026-0001',
  date_operation: '05/12/2026',
  type_operation: module5.champs.find((c) => c.cle === 'type_operation')?.options?.[0],
  libelle_operation: 'Location softbox',
  montant: 15000,
  mode_paiement: module5.champs.find((c) => c.cle === 'mode_paiement')?.options?.[0],
  statut: 'Encaissée',
};
const stockee = { id: 'p1', op_uuid: 'op-1', version_enregistrement: 2 } as Fiche;
const nouveau: EtatFormulaire = { valeurs: valides, erreurs: {}, base: null, versionBase: 1, sale: true };
const depart = { liste: { recherche: '', filtre: 'TOUS', triColonne: null, triSens: 'asc' as const }, limite: 30, orientationListe: 'portrait' as const, orientationFiche: 'portrait' as const };

/** A screen state, what the handlers dispatched, and what they asked of the scroll and the list. */
function banc(etat: Partial<EtatEcran>, options: { enregistrer?: () => Promise<ResultatEcriture>; droits?: boolean } = {}) {
  const actions: ActionEcran[] = [];
  const journal: string[] = [];
  const visite = { current: 0 };
  const acces: AccesFiches = {
    lister: async () => [],
    lire: async (id) => (id === stockee.id ? stockee : undefined),
    enregistrer: options.enregistrer ?? (async () => ({ ok: true })),
    supprimer: async () => ({ ok: true }),
  };
  const c: ContexteGestionnaires = {
    module: module5,
    formation: false,
    acces,
    peutEcrire: options.droits ?? true,
    peutSupprimer: options.droits ?? true,
    nomOrganisme: 'Studio',
    devise: 'FCFA',
    etat: { ...etatInitial(depart), ...etat },
    dispatch: (a) => void actions.push(a),
    visibles: [],
    charger: async () => void journal.push('charger'),
    defilement: {
      quitter: () => void journal.push('quitter'),
      restaurerAuRetour: () => void journal.push('restaurer'),
      repartir: () => undefined,
    },
    visite,
    surDonneesModifiees: () => void journal.push('modifiees'),
  };
  const types = () => actions.map((a) => a.type);
  const messages = () => actions.flatMap((a) => (a.type === 'message' ? [`${a.genre}: ${a.texte}`] : []));
  return { g: creerGestionnaires(c), actions, types, messages, journal, visite };
}

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(window, 'scrollTo').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('saving', () => {
  it('a new record: the draft cleared, the message, back to the list at its scroll, the list read again, the shell told', async () => {
    ecrireBrouillon(module5.id, false, { libelle_operation: 'brouillon' });
    const b = banc({ vue: 'formulaire', form: nouveau });
    await b.g.enregistrer();
    expect(lireBrouillon(module5.id, false)).toEqual({});
    expect(b.messages()).toEqual(['succes: Enregistrement créé avec succès.']);
    expect(b.types()).toEqual(['enregistrementEnCours', 'message', 'montrerListe', 'enregistrementEnCours']);
    expect(b.journal).toEqual(['restaurer', 'charger', 'modifiees']);
  });

  it('a version conflict: the message, the form closed for the list at its scroll, nothing read again', async () => {
    const conflit = { local: stockee, current: { ...stockee, version_enregistrement: 3 } };
    const b = banc({ vue: 'formulaire', form: nouveau }, { enregistrer: async () => ({ ok: false, conflit, message: 'Conflit détecté.' }) });
    await b.g.enregistrer();
    expect(b.messages()).toEqual(['erreur: Conflit détecté.']);
    expect(b.types()).toEqual(['enregistrementEnCours', 'message', 'dialogueSaisie', 'conflit', 'enregistrementEnCours']);
    expect(b.journal).toEqual(['restaurer']);
  });

  it('field errors: the form stays with them, nothing written', async () => {
    const enregistrer = vi.fn(async () => ({ ok: true }));
    const b = banc({ vue: 'formulaire', form: { ...nouveau, valeurs: { ...valides, montant: '' } } }, { enregistrer });
    await b.g.enregistrer();
    expect(b.types()).toEqual(['enregistrementEnCours', 'formulaireRefuse', 'enregistrementEnCours']);
    expect(enregistrer).not.toHaveBeenCalled();
  });

  it('ending after the user left for another module or mode shows no message', async () => {
    let finir: (r: ResultatEcriture) => void = () => undefined;
    const b = banc({ vue: 'formulaire', form: nouveau }, { enregistrer: () => new Promise((ok) => (finir = ok)) });
    const enCours = b.g.enregistrer();
    b.visite.current++;
    finir({ ok: true });
    await enCours;
    expect(b.messages()).toEqual([]);
  });
});

describe('deleting', () => {
  it.each([
    ['the record open', 'fiche', stockee, ['restaurer', 'charger', 'modifiees']],
    ['from the list', 'liste', null, ['charger', 'modifiees']],
  ] as const)('%s: the list read again, its scroll restored only when the open record went', async (_cas, vue, ficheOuverte, journal) => {
    const b = banc({ vue, ficheOuverte, suppression: { ids: [stockee.id], libelle: 'cette fiche' } });
    await b.g.confirmerSuppression();
    expect(b.types()).toEqual(['suppressionEnCours', 'fermerSuppression', 'supprimees', 'message', 'suppressionEnCours']);
    expect(b.messages()).toEqual(['succes: 1 élément(s) supprimé(s) définitivement.']);
    expect(b.journal).toEqual(journal);
  });
});

describe('opening and going back', () => {
  it('a reader is refused creating, editing and deleting, and stays where it is', async () => {
    const b = banc({}, { droits: false });
    b.g.ouvrirNouveau();
    await b.g.ouvrirEdition(stockee);
    b.g.demanderSuppression(['p1'], 'cette fiche');
    expect(b.messages()).toEqual([`erreur: ${REFUS_CREATION}`, `erreur: ${REFUS_MODIFICATION}`, `erreur: ${REFUS_SUPPRESSION}`]);
    expect(b.journal).toEqual([]);
  });

  it('an edit starts from the record as stored now, and the list keeps its scroll', async () => {
    const b = banc({});
    await b.g.ouvrirEdition({ ...stockee, version_enregistrement: 1 });
    const ouverture = b.actions.find((a) => a.type === 'ouvrirFormulaire');
    expect(ouverture?.type === 'ouvrirFormulaire' && ouverture.form.versionBase).toBe(2);
    expect(b.journal).toEqual(['quitter']);
  });

  it.each([
    ['a clean form', false, ['restaurer']],
    ['a dirty form (its guard asks first)', true, []],
  ] as const)('back from %s', (_cas, sale, journal) => {
    const b = banc({ vue: 'formulaire', form: { ...nouveau, sale } });
    b.g.demanderRetourListe();
    expect(b.types()).toEqual(['demanderRetourListe']);
    expect(b.journal).toEqual(journal);
  });
});
