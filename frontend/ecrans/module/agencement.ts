// The form layout: a width profile per field, fields gathered into rows whose 100 % is shared
// by weight (screens from 768 px), and the half / full columns of phones.

import type { DefinitionChamp } from '../../modules/types';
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

/** The room a form has and the least each field needs, in pixels (see largeurMinimaleChamp). */
export interface LargeurFormulaire {
  disponiblePx: number;
  minimaux: Readonly<Record<string, number>>;
}

/** Horizontal space around each field box: a 6-pixel gutter on each side. */
const GOUTTIERE_PX = 12;

/**
 * Rows and shares of the form on screens from 768 px wide. Without a width, rows hold up to four
 * fields. With one, a row where some field box would be narrower than its label and value need is
 * laid out again with one field fewer per row, down to one: columns give way before a label or a
 * value is cut, and rows that fit keep their shape.
 */
export function agencerFormulaire(champs: readonly DefinitionChamp[], largeur?: LargeurFormulaire): PlaceChamp[] {
  const entrees = champs.map((champ, ordre) => {
    const profil = profilLargeur(champ);
    return { cle: champ.cle, profil, poids: POIDS_PROFIL[profil], ordre };
  });
  const lignes = construireLignes(entrees, 4).flatMap((ligne) => (largeur ? ajusterLigne(ligne, largeur) : [ligne]));
  const places: PlaceChamp[] = [];
  lignes.forEach((ligne, numero) => {
    const parts = partagerLigne(ligne.champs.map((c) => c.poids));
    ligne.champs.forEach((c, k) =>
      places.push({ cle: c.cle, profil: c.profil, poids: c.poids, ligne: numero, pourcent: parts[k] }),
    );
  });
  return places;
}

function ligneTient(ligne: Ligne, largeur: LargeurFormulaire): boolean {
  const parts = partagerLigne(ligne.champs.map((c) => c.poids));
  return ligne.champs.every((c, k) => (parts[k] / 100) * largeur.disponiblePx - GOUTTIERE_PX >= (largeur.minimaux[c.cle] ?? 0));
}

function ajusterLigne(ligne: Ligne, largeur: LargeurFormulaire): Ligne[] {
  if (ligne.champs.length === 1 || ligneTient(ligne, largeur)) return [ligne];
  return construireLignes(ligne.champs, ligne.champs.length - 1).flatMap((l) => ajusterLigne(l, largeur));
}

type EntreeLigne = Ligne['champs'][number];

function construireLignes(entrees: readonly EntreeLigne[], maximum: number): Ligne[] {
  const lignes: Ligne[] = [];
  let courante: Ligne | null = null;
  for (const entree of entrees) {
    if (entree.profil === 'pleine_largeur') {
      lignes.push({ champs: [entree] });
      courante = null;
      continue;
    }
    if (courante === null || courante.champs.length >= maximum || sommePoids(courante) + entree.poids > 100) {
      courante = { champs: [] };
      lignes.push(courante);
    }
    courante.champs.push(entree);
  }

  // A lone narrow field joins the row before it, or borrows that row's last field.
  for (let i = 1; i < lignes.length; i++) {
    const ligne = lignes[i];
    const precedente = lignes[i - 1];
    if (ligne.champs.length !== 1 || ligne.champs[0].poids > 30) continue;
    if (precedente.champs[0].profil === 'pleine_largeur') continue;
    if (precedente.champs.length < maximum && sommePoids(precedente) + ligne.champs[0].poids <= 115) {
      precedente.champs.push(ligne.champs[0]);
      lignes.splice(i, 1);
      i--;
    } else if (precedente.champs.length >= 2) {
      const deplace = precedente.champs.pop();
      if (deplace) ligne.champs.unshift(deplace);
    }
  }
  return lignes;
}

/** Sample values whose width a field's input must show whole, by kind of field. */
const VALEUR_DATE = '00/00/0000';
const VALEUR_MONTANT = '000 000 000 FCFA';
const VALEUR_CODE = 'AAA-0000-0000';
/** Input padding and borders, the calendar button of a date, the arrow of a drop-down, in pixels. */
const BORDS_SAISIE_PX = 28;
const BOUTON_DATE_PX = 30;
const FLECHE_LISTE_PX = 30;
/** Drop-down choices longer than this (about twenty letters) may end in an ellipsis. */
const CHOIX_MAXIMAL_EM = 11;
/** The circled question mark after a label, and the gap before it. */
const AIDE_LIBELLE_PX = 24;

/**
 * The least width, in pixels, at which a field box shows its whole label and a typical value, for a
 * label font of taillePx (the value font is taken as 1.1 times larger). An estimate from the same
 * letter widths as the phone columns: generous, since a cut label is worse than one more row.
 */
export function largeurMinimaleChamp(champ: DefinitionChamp, devise: string, taillePx: number): number {
  const libelle = libelleCourt(champ, devise) + (champ.obligatoire ? ' *' : '');
  const pourLibelle = largeurEstimee(libelle) * taillePx + AIDE_LIBELLE_PX;
  const taille = taillePx * 1.1;
  let pourValeur = 0;
  if (champ.type === 'date') pourValeur = largeurEstimee(VALEUR_DATE) * taille + BORDS_SAISIE_PX + BOUTON_DATE_PX;
  else if (champ.type === 'montant' || champ.type === 'calcule')
    pourValeur = largeurEstimee(VALEUR_MONTANT.replace('FCFA', devise)) * taille + BORDS_SAISIE_PX;
  else if (champ.type === 'select' || champ.type === 'statut') {
    // A drop-down shows its choice on one line: room for a choice of moderate length, not the longest.
    const plusLongue = Math.max(0, ...(champ.options ?? []).map((o) => largeurEstimee(o)));
    pourValeur = Math.min(plusLongue, CHOIX_MAXIMAL_EM) * taille + BORDS_SAISIE_PX + FLECHE_LISTE_PX;
  } else if (CLES_CODE.test(champ.cle.toLowerCase())) pourValeur = largeurEstimee(VALEUR_CODE) * taille + BORDS_SAISIE_PX;
  return Math.ceil(Math.max(pourLibelle, pourValeur));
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

/** The least width of every field, by key. */
export function minimauxChamps(champs: readonly DefinitionChamp[], devise: string, taillePx: number): Record<string, number> {
  return Object.fromEntries(champs.map((c) => [c.cle, largeurMinimaleChamp(c, devise, taillePx)]));
}
