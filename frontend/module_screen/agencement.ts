// The form layout: a width profile per field, fields gathered into rows whose 100 % is shared
// by weight (screens from 768 px), and the half / full columns of phones.

import type { DefinitionChamp } from '../modules/types';
import { libelleCourt } from './libelles';

export type ProfilLargeur = 'pleine_largeur' | 'etendu' | 'genereux' | 'modere' | 'compact';

export const POIDS_PROFIL: Record<ProfilLargeur, number> = {
  pleine_largeur: 100,
  etendu: 40,
  genereux: 30,
  modere: 20,
  compact: 10,
};

const MOTS_PLEINE_LARGEUR = [
  'observation', 'commentaire', 'remarque', 'note_long', 'notelong', 'notes_long', 'noteslong',
  'description_long', 'descriptionlong', 'protocole', 'programme_detail', 'programmedetail',
  'consignes', 'bibliographie',
];
const CLES_COMPACTES = new Set([
  'seuil', 'seuil_alerte', 'seuil_mini', 'quantite', 'quantite_stock', 'qte', 'effectif', 'effectif_presents',
  'nouveaux_visiteurs', 'taille_foyer', 'duree', 'duree_jours', 'duree_minutes', 'heures', 'heures_prevues',
  'temps_compose', 'note', 'note_obtenue', 'note_visee', 'taux', 'pourcent', 'pourcentage', 'rang', 'etage',
  'places', 'chambres', 'pax', 'score', 'code_postal', 'cp',
]);
const CLES_COMPACTES_SUFFIXEES = /^(?:age|coefficient|coef|credit|credits)(?:_ects|_valides)?$/;
const CLES_COMPTAGE = /^(?:nb|nombre)_[a-z0-9_]+$/;
const MOTS_ENTIER_NON_COMPACT = [
  'kilometr', 'compteur', 'annee', 'surface', 'superficie', 'montant', 'prix', 'cout', 'valeur', 'budget',
  'solde', 'reste', 'verse', 'attendu', 'salaire', 'loyer', 'taxe',
];
const CLES_CODE = /^(?:code|ref|reference|numero|num|matricule)(?:_|$)/;
const MOTS_ETENDUS = [
  'nom_complet', 'nom_prenom', 'client_nom', 'patient_nom', 'conducteur_nom', 'nom_patient', 'nom_client',
  'nom_fidele', 'nom_organisme', 'nom_structure', 'signataire_nom', 'chauffeur', 'beneficiaire', 'employe',
  'salarie', 'fidele', 'responsable', 'prescripteur', 'enseignant', 'designation', 'intitule', 'libelle', 'motif',
  'sujet', 'theme', 'objet', 'formation', 'matiere', 'medicament', 'article', 'prestation', 'evenement', 'email',
  'courriel',
];
const MOTS_LIEUX = [
  'adresse', 'rue', 'avenue', 'boulevard', 'voie', 'lieu', 'emplacement', 'etablissement', 'universite', 'centre',
  'organisme', 'prestataire', 'fournisseur', 'grossiste', 'bailleur', 'compagnie', 'hotel', 'destination',
  'consulat', 'departement', 'ministere', 'classe_therapeutique', 'categorie', 'rubrique', 'poste', 'volet', 'bloc',
  'service', 'guichet', 'chapitre', 'procedure', 'itineraire', 'trajet', 'bien', 'logement', 'immeuble', 'fonction',
  'signataire_fonction', 'mutuelle', 'entite',
];
const MOTS_MODERES = [
  'ville', 'commune', 'localite', 'quartier', 'cellule', 'pays', 'zone', 'telephone', 'tel', 'whatsapp', 'date',
  'statut', 'etat', 'mode_', 'sens', 'type_', 'session', 'serie', 'niveau', 'salle', 'amphi', 'rayon', 'creneau',
  'plaque', 'immatriculation', 'lot', 'code', 'ref', 'reference', 'numero', 'num', 'matricule', 'civilite', 'sexe',
  'genre', 'pin', 'identifiant', 'kilometr', 'surface', 'superficie',
];

/** The words of a label, lower case (letters of any script, digits). */
function motsLibelle(libelle: string): string[] {
  return libelle.toLowerCase().split(/[^\p{L}\p{N}]+/u).filter((m) => m !== '');
}

/** Width profile of a field: the first matching rule wins. */
export function profilLargeur(champ: DefinitionChamp): ProfilLargeur {
  const cle = champ.cle.toLowerCase();
  const mots = motsLibelle(champ.libelle);
  const contient = (liste: readonly string[]) => liste.some((m) => cle.includes(m));
  const libelleContient = (...termes: string[]) => termes.some((t) => mots.includes(t));

  if (champ.type === 'textarea' || contient(MOTS_PLEINE_LARGEUR)) return 'pleine_largeur';
  if (CLES_COMPACTES.has(cle) || CLES_COMPACTES_SUFFIXEES.test(cle) || CLES_COMPTAGE.test(cle) || libelleContient('age'))
    return 'compact';
  if (champ.type === 'entier' && !contient(MOTS_ENTIER_NON_COMPACT)) return 'compact';
  if (champ.type === 'date' || champ.type === 'montant' || champ.type === 'calcule' || champ.type === 'statut')
    return 'modere';
  if (CLES_CODE.test(cle)) return 'modere';
  if (champ.type === 'select') {
    const plusLongue = Math.max(0, ...(champ.options ?? []).map((o) => o.length));
    return plusLongue > 24 || contient(MOTS_LIEUX) ? 'genereux' : 'modere';
  }
  if (contient(MOTS_ETENDUS) || champ.libelle.toLowerCase().includes('nom complet')) return 'etendu';
  if (contient(MOTS_LIEUX) || libelleContient('adresse')) return 'genereux';
  if (contient(MOTS_MODERES) || libelleContient('ville', 'commune', 'localité', 'téléphone')) return 'modere';
  if (champ.court) return 'modere';
  return 'genereux';
}

export interface PlaceChamp {
  cle: string;
  profil: ProfilLargeur;
  poids: number;
  /** Row index, from 0. */
  ligne: number;
  /** Share of the row, in percent. */
  pourcent: number;
}

interface Ligne {
  champs: { cle: string; profil: ProfilLargeur; poids: number; ordre: number }[];
}

const sommePoids = (l: Ligne) => l.champs.reduce((s, c) => s + c.poids, 0);

/** Shares a row's 100 % by weight: integer parts (at least 10), then the points left over or too many. */
export function partagerLigne(poids: readonly number[]): number[] {
  if (poids.length === 1) return [100];
  const total = poids.reduce((s, p) => s + p, 0);
  if (total === 100) return [...poids];
  const exacts = poids.map((p) => (p * 100) / total);
  const parts = exacts.map((e) => Math.max(10, Math.floor(e)));
  let somme = parts.reduce((s, p) => s + p, 0);
  if (somme < 100) {
    const ordre = poids
      .map((p, i) => ({ i, frac: exacts[i] - Math.floor(exacts[i]), p }))
      .sort((a, b) => b.frac - a.frac || b.p - a.p || a.i - b.i);
    for (let k = 0; somme < 100; k = (k + 1) % ordre.length) {
      parts[ordre[k].i]++;
      somme++;
    }
  } else if (somme > 100) {
    for (let passe = 0; passe < 4 && somme > 100; passe++) {
      const ordre = parts.map((p, i) => ({ i, p })).sort((a, b) => b.p - a.p || a.i - b.i);
      for (const { i } of ordre) {
        if (somme <= 100) break;
        if (parts[i] <= 10) continue;
        parts[i]--;
        somme--;
      }
    }
  }
  return parts;
}

/** Rows and shares of the form on screens from 768 px wide. */
export function agencerFormulaire(champs: readonly DefinitionChamp[]): PlaceChamp[] {
  const lignes: Ligne[] = [];
  let courante: Ligne | null = null;
  champs.forEach((champ, ordre) => {
    const profil = profilLargeur(champ);
    const entree = { cle: champ.cle, profil, poids: POIDS_PROFIL[profil], ordre };
    if (profil === 'pleine_largeur') {
      lignes.push({ champs: [entree] });
      courante = null;
      return;
    }
    if (courante === null || courante.champs.length >= 4 || sommePoids(courante) + entree.poids > 100) {
      courante = { champs: [] };
      lignes.push(courante);
    }
    courante.champs.push(entree);
  });

  // A lone narrow field joins the row before it, or borrows that row's last field.
  for (let i = 1; i < lignes.length; i++) {
    const ligne = lignes[i];
    const precedente = lignes[i - 1];
    if (ligne.champs.length !== 1 || ligne.champs[0].poids > 30) continue;
    if (precedente.champs[0].profil === 'pleine_largeur') continue;
    if (precedente.champs.length < 4 && sommePoids(precedente) + ligne.champs[0].poids <= 115) {
      precedente.champs.push(ligne.champs[0]);
      lignes.splice(i, 1);
      i--;
    } else if (precedente.champs.length >= 2) {
      const deplace = precedente.champs.pop();
      if (deplace) ligne.champs.unshift(deplace);
    }
  }

  const places: PlaceChamp[] = [];
  lignes.forEach((ligne, numero) => {
    const parts = partagerLigne(ligne.champs.map((c) => c.poids));
    ligne.champs.forEach((c, k) =>
      places.push({ cle: c.cle, profil: c.profil, poids: c.poids, ligne: numero, pourcent: parts[k] }),
    );
  });
  return places;
}

const LARGES = new Set(['M', 'W', '@', '#', '%']);
const CAPITALES_ACCENTUEES = new Set([...'ÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ']);
const ETROITS = new Set([...'il1!.,;:\'’|()[] ']);
const MOYENS = new Set([...'frtj-/']);

/** Estimated width of a label, in rough em units, to decide whether it fits half a phone row. */
export function largeurEstimee(texte: string): number {
  let somme = 0;
  for (const c of texte) {
    if (LARGES.has(c)) somme += 0.92;
    else if ((c >= 'A' && c <= 'Z') || CAPITALES_ACCENTUEES.has(c)) somme += 0.68;
    else if (c === 'm' || c === 'w') somme += 0.78;
    else if (ETROITS.has(c)) somme += 0.32;
    else if (MOYENS.has(c)) somme += 0.42;
    else somme += 0.56;
  }
  return Math.round(somme * 100) / 100;
}

/** True when the field may take half a phone row. */
export function peutEtreDemiLigne(champ: DefinitionChamp, devise: string): boolean {
  const typeAdmis =
    ['date', 'montant', 'entier', 'calcule', 'statut'].includes(champ.type) ||
    (champ.type === 'select' && (champ.options ?? []).every((o) => o.length <= 20)) ||
    (champ.type === 'texte' && champ.court === true);
  if (!typeAdmis) return false;
  const libelle = libelleCourt(champ, devise) + (champ.obligatoire ? ' *' : '');
  return largeurEstimee(libelle) <= 8.6;
}

export type ColonneMobile = 'half' | 'full';

/** Phone columns: two consecutive half-capable fields share a row; everything else is full width. */
export function colonnesMobiles(champs: readonly DefinitionChamp[], devise: string): Record<string, ColonneMobile> {
  const resultat: Record<string, ColonneMobile> = {};
  for (let i = 0; i < champs.length; i++) {
    const a = champs[i];
    const b = champs[i + 1];
    if (b && peutEtreDemiLigne(a, devise) && peutEtreDemiLigne(b, devise)) {
      resultat[a.cle] = 'half';
      resultat[b.cle] = 'half';
      i++;
    } else {
      resultat[a.cle] = 'full';
    }
  }
  return resultat;
}
