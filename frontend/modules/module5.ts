// The till: deposits and balances received, prints sold, assistant fees, laboratory and transport.
// There is no direction field: every movement is a positive amount and the money indicator
// adds them all.

import type { DefinitionModule } from './types';
import { compterStatut, compterTout, dateDuJour, numerotation, sommeHorsAnnulees } from './formules';
import { MODES_PAIEMENT } from './module1';

export const module5: DefinitionModule = {
  id: 'module5',
  nom: 'Caisse studio photo, acomptes mariages, cachets assistant, labo et bénéfice net',
  nomCourt: 'Caisse Photo',
  icone: 'banque',
  table: 'caisse_photographe',
  objetCentral: 'Mouvement caisse',
  champs: [
    { cle: 'numero_piece', libelle: 'N° pièce caisse', type: 'texte', obligatoire: true, court: true, auto: numerotation('CAI') },
    { cle: 'date_operation', libelle: 'Date opération', type: 'date', obligatoire: true, court: true, auto: dateDuJour },
    {
      cle: 'type_operation',
      libelle: 'Nature',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Acompte réservation mariage/baptême',
        'Solde livraison album & photos',
        'Vente tirages / Tableau toile',
        'Cachet assistant événement',
        'Facture labo album / Clés USB',
        'Transport matériel / Maintenance',
      ],
    },
    { cle: 'libelle_operation', libelle: 'Motif & référence', type: 'texte', obligatoire: true },
    { cle: 'montant', libelle: 'Montant', type: 'montant', obligatoire: true, court: true },
    { cle: 'mode_paiement', libelle: 'Canal', type: 'select', obligatoire: true, court: true, options: MODES_PAIEMENT },
    // Free text: the link to a contract is not checked.
    { cle: 'reference_contrat', libelle: 'Réf. contrat', type: 'texte', court: true },
    {
      cle: 'statut',
      libelle: 'Statut',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Encaissée', 'Facturée', 'Rapprochée'],
    },
    {
      cle: 'observations',
      libelle: 'Référence Mobile Money, reçu labo album ou marge nette événement',
      type: 'textarea',
    },
  ],
  colonnes: ['numero_piece', 'date_operation', 'type_operation', 'libelle_operation', 'montant', 'mode_paiement'],
  triDefaut: { colonne: 'date_operation', sens: 'desc' },
  indicateurs: [
    { libelle: 'Total montant', estMontant: true, formule: sommeHorsAnnulees('montant') },
    { libelle: 'Caisse Photo (Encaissée)', formule: compterStatut('Encaissée') },
    { libelle: 'Total caisse photo', formule: compterTout },
  ],
  documents: [
    {
      id: 'bilan-caisse-photo-mariage-a4',
      nom: 'Journal de caisse et résultat net studio photo mariage A4',
      format: 'A4',
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      numero_piece: 'CAI-LVN-001',
      date_operation: '29/11/2026',
      type_operation: 'Acompte réservation mariage/baptême',
      libelle_operation: 'Acompte Pack Royal — mariage Mabiala & Nkounkou',
      montant: 200000,
      mode_paiement: 'MTN Mobile Money',
      reference_contrat: 'LVN-EVT-001',
      statut: 'Encaissée',
      observations: 'Transaction MTN MoMo n° 7741 2290 ; le solde de 150 000 FCFA est dû à la livraison.',
    },
    {
      numero_piece: 'CAI-LVN-002',
      date_operation: '29/11/2026',
      type_operation: 'Solde livraison album & photos',
      libelle_operation: 'Règlement complet — baptême Okemba',
      montant: 120000,
      mode_paiement: 'Airtel Money',
      reference_contrat: 'LVN-EVT-002',
      statut: 'Rapprochée',
      observations: 'Paiement Airtel Money en une fois, rapproché avec le relevé du jour.',
    },
    {
      numero_piece: 'CAI-LVN-003',
      date_operation: '28/11/2026',
      type_operation: 'Facture labo album / Clés USB',
      libelle_operation: 'Reliure album et cadre de la dot Ngoma & Loubaki',
      montant: 48000,
      mode_paiement: 'Espèces studio',
      reference_contrat: 'LVN-EVT-003',
      statut: 'Rapprochée',
      observations: 'Réglé en espèces au labo, reçu agrafé au carnet de caisse.',
    },
  ],
};
