// Contacts: client couples and families, the assistant, the album laboratory and event partners.

import type { DefinitionModule } from './types';
import { compterStatut, compterTout, dateDuJour, numerotation } from './formules';

export const module4: DefinitionModule = {
  id: 'module4',
  nom: 'Répertoire clients, assistant photographe, labos album et partenaires événementiels',
  nomCourt: 'Clients & Assistant',
  icone: 'equipe',
  table: 'clients_equipe_photo',
  objetCentral: 'Fiche contact',
  champs: [
    { cle: 'code_contact', libelle: 'N° fiche', type: 'texte', obligatoire: true, court: true, auto: numerotation('CLI') },
    { cle: 'nom_complet', libelle: 'Nom / Famille / Partenaire', type: 'texte', obligatoire: true },
    {
      cle: 'role_contact',
      libelle: 'Rôle',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Couple mariés / Famille cliente',
        'Assistant photographe & lumière',
        'Vidéaste partenaire',
        'Labo impression & reliure albums',
        'Wedding planner / Salle / Traiteur',
      ],
    },
    { cle: 'telephone', libelle: 'WhatsApp / Tél.', type: 'texte', obligatoire: true, court: true },
    { cle: 'zone_specialite', libelle: 'Spécialité / Quartier', type: 'texte', obligatoire: true, court: true },
    { cle: 'date_ajout', libelle: 'Date ajout', type: 'date', obligatoire: true, court: true, auto: dateDuJour },
    {
      cle: 'statut',
      libelle: 'Statut',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Client confirmé', 'Assistant attitré', 'Partenaire fiable', 'Recommandation VIP'],
    },
    {
      cle: 'observations',
      libelle: 'Tarif journée assistant, délais labo albums, coordonnées témoins ou historique événements',
      type: 'textarea',
    },
  ],
  colonnes: ['code_contact', 'nom_complet', 'role_contact', 'telephone', 'zone_specialite', 'statut'],
  triDefaut: { colonne: 'nom_complet', sens: 'asc' },
  indicateurs: [
    { libelle: 'Clients & Assistant (Client confirmé)', formule: compterStatut('Client confirmé') },
    { libelle: 'Total clients & assistant', formule: compterTout },
  ],
  documents: [
    {
      id: 'repertoire-equipe-clients-photo-a4',
      nom: 'Répertoire clients, assistant lumière et partenaires mariage A4',
      format: 'A4',
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      code_contact: 'CNT-LVN-001',
      nom_complet: 'Médard Bouesso',
      role_contact: 'Assistant photographe & lumière',
      telephone: '+242 06 555 21 34',
      zone_specialite: 'Flashs, poses de groupe, transport matériel',
      date_ajout: '04/03/2026',
      statut: 'Assistant attitré',
      observations: 'Cachet de 25 000 FCFA par mariage et 15 000 FCFA par baptême, transport compris.',
    },
    {
      code_contact: 'CNT-LVN-002',
      nom_complet: "Labo Imprim'Art Reliure",
      role_contact: 'Labo impression & reliure albums',
      telephone: '+242 05 555 78 90',
      zone_specialite: 'Albums cuir & lin, toiles, coffrets USB gravés',
      date_ajout: '12/01/2026',
      statut: 'Partenaire fiable',
      observations: 'Délai de 5 jours ouvrés pour un album ; envoyer les fichiers en JPEG 300 dpi.',
    },
    {
      code_contact: 'CNT-LVN-003',
      nom_complet: 'Couple Mabiala & Nkounkou',
      role_contact: 'Couple mariés / Famille cliente',
      telephone: '+242 06 555 46 12',
      zone_specialite: 'Mariage 05/12/2026 — Centre-Ville',
      date_ajout: '18/10/2026',
      statut: 'Client confirmé',
      observations: 'Contrat LVN-EVT-001 ; témoins joignables la veille pour caler la séance couple.',
    },
  ],
};
