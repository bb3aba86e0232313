// The price list: wedding and baptism packages, luxury albums, framed prints, lighting options.

import type { DefinitionModule } from './types';
import { compterStatut, compterTout, dateDuJour, formuleTotal, numerotation, sommeHorsAnnulees } from './formules';

export const module2: DefinitionModule = {
  id: 'module2',
  nom: 'Grille des forfaits photo, albums luxe, tirages encadrés et options lumière',
  nomCourt: 'Forfaits & Albums',
  icone: 'liste',
  table: 'forfaits_albums_photo',
  objetCentral: 'Formule photo',
  champs: [
    { cle: 'code_formule', libelle: 'Code offre', type: 'texte', obligatoire: true, court: true, auto: numerotation('FOR') },
    { cle: 'date_maj', libelle: 'Date tarif', type: 'date', obligatoire: true, court: true, auto: dateDuJour },
    { cle: 'intitule_formule', libelle: 'Nom du forfait / produit', type: 'texte', obligatoire: true },
    {
      cle: 'categorie',
      libelle: 'Gamme',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Forfaits Mariage',
        'Forfaits Baptême & Célébration',
        'Albums luxe & Tirages papier',
        'Tableaux toile & Encadrements',
        'Options assistant & Lumière',
      ],
    },
    { cle: 'livrables_inclus', libelle: 'Contenu & délais', type: 'texte', obligatoire: true, court: true },
    { cle: 'quantite', libelle: 'Unité', type: 'entier', obligatoire: true, court: true },
    { cle: 'prix_unitaire', libelle: 'Tarif public', type: 'montant', obligatoire: true, court: true },
    { cle: 'montant_total', libelle: 'Total pack', type: 'calcule', court: true, calcule: formuleTotal },
    {
      cle: 'statut',
      libelle: 'Disponibilité',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Formule phare', 'Disponible', 'Option additionnelle', 'Sur devis'],
    },
    {
      cle: 'observations',
      libelle: "Conditions d'acompte (50 % réservation), coût labo reliure & options supplémentaires",
      type: 'textarea',
    },
  ],
  colonnes: ['code_formule', 'intitule_formule', 'categorie', 'livrables_inclus', 'prix_unitaire', 'statut'],
  triDefaut: { colonne: 'code_formule', sens: 'asc' },
  indicateurs: [
    { libelle: 'Total total pack', estMontant: true, formule: sommeHorsAnnulees('montant_total') },
    { libelle: 'Forfaits & Albums (Formule phare)', formule: compterStatut('Formule phare') },
    { libelle: 'Total forfaits & albums', formule: compterTout },
  ],
  documents: [
    {
      id: 'plaquette-forfaits-mariage-a4',
      nom: 'Plaquette officielle des forfaits mariage, baptême et albums photo A4',
      format: 'A4',
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      code_formule: 'FOR-LVN-001',
      date_maj: '01/11/2026',
      intitule_formule: 'Pack Royal Mariage — Journée Complète + Album Luxe 30×30',
      categorie: 'Forfaits Mariage',
      livrables_inclus: 'Photographe + Assistant · 400 photos HD · Album cuir + 2 toiles · 14 j',
      quantite: 1,
      prix_unitaire: 350000,
      statut: 'Formule phare',
      observations:
        "Inclut préparatifs, mairie, église, séance couple et réception jusqu'à la pièce montée ; double éclairage studio mobile.",
    },
    {
      code_formule: 'FOR-LVN-002',
      date_maj: '01/11/2026',
      intitule_formule: 'Pack Baptême & Communion — Demi-journée',
      categorie: 'Forfaits Baptême & Célébration',
      livrables_inclus: 'Demi-journée (5 h) · 150 photos retouchées · Coffret clé USB · 7 j',
      quantite: 1,
      prix_unitaire: 120000,
      statut: 'Formule phare',
      observations: "Acompte de 50 % à la réservation ; la cérémonie et le début de la réception sont couverts.",
    },
    {
      code_formule: 'FOR-LVN-003',
      date_maj: '01/11/2026',
      intitule_formule: 'Tableau toile 60×90 cm sur châssis bois',
      categorie: 'Tableaux toile & Encadrements',
      livrables_inclus: 'Toile 60×90 cm · Châssis bois · Livré sous 5 j',
      quantite: 1,
      prix_unitaire: 35000,
      statut: 'Option additionnelle',
      observations: 'Coût labo compris ; la photo est choisie par le client parmi la sélection retouchée.',
    },
  ],
};
