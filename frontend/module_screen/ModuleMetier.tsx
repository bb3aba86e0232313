// The generic module screen: list, record form and detail sheet of any module definition. It
// holds the screen's state and runs its actions; the rules live in the pure modules beside it
// (liste, formulaire, csv, agencement…) and the parts of the screen in their own components.

import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { nombrePersonnalisations } from '../documents/alignement';
import type { Orientation } from '../documents/geometrie';
import type { StructureDocument } from '../documents/modele';
import { enregistrerOrientation, lireOrientation } from '../documents/orientation';
import { ouvrirWhatsApp, recapitulatifFiche } from '../documents/whatsapp';
import { appliquerCalculs, calculerIndicateurs } from '../modules/registre';
import type { DefinitionModule, Fiche, ValeursFiche } from '../modules/types';
import type { VueModule } from '../shell/navigation';
import { exporterCsv, lireFichierCsv, messageImport } from './actionsCsv';
import { DialogueSaisie, DialogueSuppression } from './Dialogues';
import type { AccesFiches } from './ecriture';
import { actionsDocuments, type ContexteDocuments } from './emplacements';
import { BarreContexteModule, EnTeteModule, OutilsModule } from './EnTeteModule';
import { FeuilleActions } from './FeuilleActions';
import { FicheDetail } from './FicheDetail';
import { Formulaire } from './Formulaire';
import {
  effacerBrouillon,
  ecrireBrouillon,
  lireBrouillon,
  validerValeurs,
  valeursEdition,
  valeursNouveauFormulaire,
  versionDeBase,
} from './formulaire';
import { fichesEnCache, mettreEnCache } from './cache';
import {
  entreeIndicateurs,
  fichesAffichees,
  fichesFiltrees,
  fichesTriees,
  memesFiches,
  preparerRecherche,
  texteCompte,
  titreFiche,
  type EtatListe,
} from './liste';
import { ecrireMemoireListe, lireMemoireListe } from './memoire';
import { fermerCalendrier } from './SaisieDate';
import { useAlignement } from './useAlignement';
import { VueListe } from './VueListe';
import './module_screen.css';

export const REFUS_CREATION = "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.";
export const REFUS_MODIFICATION = "Rôle Lecteur : la modification n'est pas autorisée.";
export const REFUS_ENREGISTREMENT = 'Rôle Lecteur : enregistrement refusé (lecture seule).';
export const REFUS_IMPORT = 'Rôle Lecteur : import CSV refusé.';
export const REFUS_SUPPRESSION = "Votre rôle ne permet pas la suppression d'enregistrements.";
export const MESSAGE_WHATSAPP = 'WhatsApp ouvert avec le récapitulatif de la fiche.';

/** Rows drawn at first; more follow as the user scrolls (a 10 000-record list opens at once). */
const LIGNES_INITIALES = 30;
const LIGNES_PAR_SUITE = 200;
/** A row is never shorter than this: enough rows are drawn to restore a remembered scroll. */
const HAUTEUR_LIGNE_MIN_PX = 36;

export interface ProprietesModuleMetier {
  module: DefinitionModule;
  /** The acting account's identifier (journal entries, tombstones). */
  utilisateur: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  structure: StructureDocument;
  formation: boolean;
  telephone: boolean;
  acces: AccesFiches;
  /** Changes when fresh data arrives from elsewhere (a team device's snapshot): reload, keep the list state. */
  versionDonnees?: unknown;
  surDonneesModifiees?: () => void;
  surFormulaireModifie?: (modifie: boolean) => void;
  surVueChangee?: (vue: VueModule) => void;
  surEntrainement?: () => void;
  /** Registers a back-request handler with the shell; returns its removal. */
  intercepterRetour?: (niveau: 'module' | 'calendrier', gestionnaire: () => boolean) => () => void;
}

interface EtatFormulaire {
  valeurs: ValeursFiche;
  erreurs: Record<string, string>;
  /** The record being edited (its id, version and creation date), none for a new record. */
  base: Fiche | null;
  versionBase: number;
  sale: boolean;
}

interface Message {
  texte: string;
  genre: 'info' | 'succes' | 'erreur';
}

interface Suppression {
  ids: string[];
  libelle: string;
}

const etatListeDe = (m: EtatListe): EtatListe => ({
  recherche: m.recherche,
  filtre: m.filtre,
  triColonne: m.triColonne,
  triSens: m.triSens,
});

export function ModuleMetier(p: ProprietesModuleMetier) {
  const { module, acces, formation } = p;
  const devise = p.structure.devise?.trim() || 'FCFA';
  const memoireInitiale = useMemo(() => lireMemoireListe(module), [module]);

  // A module opened before shows its last records at once; they are read again below.
  const [fiches, setFiches] = useState<Fiche[] | null>(() => fichesEnCache(module.table, formation));
  const [etat, setEtat] = useState<EtatListe>(() => etatListeDe(memoireInitiale));
  const [limite, setLimite] = useState(() => LIGNES_INITIALES + Math.ceil(memoireInitiale.defilement / HAUTEUR_LIGNE_MIN_PX));
  const [selection, setSelection] = useState<ReadonlySet<string>>(new Set());
  const [vue, setVue] = useState<VueModule>('liste');
  const [ficheOuverte, setFicheOuverte] = useState<Fiche | null>(null);
  const [form, setForm] = useState<EtatFormulaire | null>(null);
  const [chargeEnCours, setChargeEnCours] = useState(true);
  const [enregistrementEnCours, setEnregistrementEnCours] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);
  const [suppression, setSuppression] = useState<Suppression | null>(null);
  const [suppressionEnCours, setSuppressionEnCours] = useState(false);
  const [dialogueSaisie, setDialogueSaisie] = useState(false);
  const [outilsOuverts, setOutilsOuverts] = useState(false);
  const [feuilleLigne, setFeuilleLigne] = useState<Fiche | null>(null);
  const [orientationListe, setOrientationListe] = useState<Orientation>(() => lireOrientation('liste'));
  const [orientationFiche, setOrientationFiche] = useState<Orientation>(() => lireOrientation('fiche'));
  const [listeChoisieIci, setListeChoisieIci] = useState(false);

  const defilement = useRef(memoireInitiale.defilement);
  const restaurerDefilement = useRef(memoireInitiale.defilement > 0);
  const chargementNo = useRef(0);
  const fermeturesDocuments = useRef(new Set<() => boolean>());

  const afficher = (texte: string, genre: Message['genre'] = 'info') => setMessage({ texte, genre });

  // ---------- data ----------
  const charger = async (): Promise<void> => {
    const no = ++chargementNo.current;
    setChargeEnCours(true);
    try {
      const toutes = await acces.lister();
      if (no !== chargementNo.current) return;
      const lues = fichesAffichees(toutes, formation);
      // Unchanged records keep the list as it is (no re-sort, search texts kept).
      const precedentes = fichesEnCache(module.table, formation);
      const affichees = precedentes && memesFiches(precedentes, lues) ? precedentes : lues;
      mettreEnCache(module.table, formation, affichees);
      setFiches(affichees);
      setChargeEnCours(false);
      preparerRecherche(affichees, () => no === chargementNo.current);
      // A sheet shows the freshly received version of its record.
      setFicheOuverte((f) => (f ? affichees.find((x) => x.id === f.id) ?? f : f));
    } catch (e) {
      if (no !== chargementNo.current) return;
      setChargeEnCours(false);
      setFiches((f) => f ?? []);
      afficher(`Lecture des données impossible : ${e instanceof Error ? e.message : String(e)}`, 'erreur');
    }
  };

  const premierPassage = useRef(true);
  useEffect(() => {
    if (premierPassage.current) {
      premierPassage.current = false;
    } else {
      // Another mode: back to the list with everything cleared and this module's preferences.
      const m = lireMemoireListe(module);
      setEtat(etatListeDe(m));
      defilement.current = m.defilement;
      restaurerDefilement.current = m.defilement > 0;
      setVue('liste');
      setSelection(new Set());
      setMessage(null);
      setSuppression(null);
      setDialogueSaisie(false);
      setFeuilleLigne(null);
      setOutilsOuverts(false);
      setForm(null);
      setFicheOuverte(null);
      setOrientationListe(lireOrientation('liste'));
      setOrientationFiche(lireOrientation('fiche'));
      setListeChoisieIci(false);
      alignement.recharger();
      setFiches(fichesEnCache(module.table, formation));
    }
    void charger();
  }, [module.id, formation]);

  const versionVue = useRef(p.versionDonnees);
  useEffect(() => {
    if (versionVue.current === p.versionDonnees) return;
    versionVue.current = p.versionDonnees;
    void charger();
  }, [p.versionDonnees]);

  const triees = useMemo(
    () => (fiches ? fichesTriees(module, fiches, etat) : []),
    [module, fiches, etat.triColonne, etat.triSens],
  );
  const visibles = useMemo(() => fichesFiltrees(module, triees, etat), [module, triees, etat.filtre, etat.recherche]);
  const alignement = useAlignement(module, visibles);
  const indicateurs = useMemo(() => calculerIndicateurs(module, entreeIndicateurs(visibles)), [module, visibles]);

  // ---------- list state memory and scroll ----------
  useEffect(() => {
    ecrireMemoireListe(module.id, { ...etat, defilement: defilement.current });
  }, [etat]);

  const quitterListe = () => {
    if (vue === 'liste') defilement.current = window.scrollY;
    ecrireMemoireListe(module.id, { ...etat, defilement: defilement.current });
  };

  useLayoutEffect(() => {
    if (vue !== 'liste' || fiches === null || !restaurerDefilement.current) return;
    restaurerDefilement.current = false;
    window.scrollTo(0, defilement.current);
  }, [vue, fiches]);

  useEffect(() => p.surVueChangee?.(vue), [vue]);
  useEffect(() => p.surFormulaireModifie?.(vue === 'formulaire' && form?.sale === true), [vue, form?.sale]);

  const changerEtat = (changement: Partial<EtatListe>) => {
    setEtat((e) => ({ ...e, ...changement }));
    setLimite(LIGNES_INITIALES);
  };

  // ---------- views ----------
  const montrerListe = () => {
    setForm(null);
    setFicheOuverte(null);
    setDialogueSaisie(false);
    restaurerDefilement.current = true;
    setVue('liste');
  };

  const ouvrirFiche = (fiche: Fiche) => {
    quitterListe();
    setFeuilleLigne(null);
    setFicheOuverte(fiche);
    setVue('fiche');
    window.scrollTo(0, 0);
  };

  const ouvrirNouveau = () => {
    if (!p.peutEcrire) return afficher(REFUS_CREATION, 'erreur');
    quitterListe();
    const valeurs = valeursNouveauFormulaire(module, lireBrouillon(module.id, formation));
    setForm({ valeurs, erreurs: {}, base: null, versionBase: 1, sale: false });
    setDialogueSaisie(false);
    setVue('formulaire');
    window.scrollTo(0, 0);
  };

  const ouvrirEdition = async (fiche: Fiche) => {
    if (!p.peutEcrire) return afficher(REFUS_MODIFICATION, 'erreur');
    // The form starts from the record as stored now: the list may predate a change made on
    // another device, and saving its older values would undo that change.
    const stockee = await acces.lire(fiche.id).catch(() => undefined);
    const base = stockee ?? fiche;
    quitterListe();
    setFeuilleLigne(null);
    setForm({ valeurs: valeursEdition(module, base), erreurs: {}, base, versionBase: versionDeBase(base), sale: false });
    setDialogueSaisie(false);
    setVue('formulaire');
    window.scrollTo(0, 0);
  };

  /** "Annuler", "Retour", "Fermer", "Retour à la liste", a back request: the guard first. */
  const demanderRetourListe = () => {
    if (vue === 'formulaire' && form?.sale) setDialogueSaisie(true);
    else montrerListe();
  };

  // ---------- form ----------
  const changerChamp = (cle: string, valeur: unknown) => {
    setForm((f) => {
      if (!f) return f;
      const valeurs = appliquerCalculs(module, { ...f.valeurs, [cle]: valeur });
      const { [cle]: _efface, ...erreurs } = f.erreurs;
      if (!f.base) ecrireBrouillon(module.id, formation, valeurs);
      return { ...f, valeurs, erreurs, sale: true };
    });
  };

  const enregistrer = async () => {
    if (!form || enregistrementEnCours) return;
    if (!p.peutEcrire) return afficher(REFUS_ENREGISTREMENT, 'erreur');
    const valeurs = appliquerCalculs(module, form.valeurs);
    const erreurs = validerValeurs(module, valeurs);
    if (Object.keys(erreurs).length > 0) {
      setForm({ ...form, valeurs, erreurs });
      setDialogueSaisie(false);
      return;
    }
    const aEcrire: ValeursFiche = { ...valeurs, est_exemple: false };
    if (form.base) aEcrire.id = form.base.id;
    else delete aEcrire.id;
    setEnregistrementEnCours(true);
    try {
      const r = await acces.enregistrer(aEcrire, form.base ?? undefined);
      if (!r.ok) {
        afficher(r.message || 'Enregistrement non appliqué.', 'erreur');
        setDialogueSaisie(false);
        if (r.conflit) {
          setForm((f) => (f ? { ...f, sale: false } : f));
          montrerListe();
        }
        return;
      }
      if (!form.base) effacerBrouillon(module.id, formation);
      afficher(r.message || (form.base ? 'Modifications enregistrées.' : 'Enregistrement créé avec succès.'), 'succes');
      montrerListe();
      await charger();
      p.surDonneesModifiees?.();
    } catch {
      afficher('Enregistrement non appliqué.', 'erreur');
      setDialogueSaisie(false);
    } finally {
      setEnregistrementEnCours(false);
    }
  };

  // ---------- deletion ----------
  const demanderSuppression = (ids: string[], libelle: string) => {
    if (!p.peutSupprimer) return afficher(REFUS_SUPPRESSION, 'erreur');
    setFeuilleLigne(null);
    setSuppression({ ids, libelle });
  };

  const confirmerSuppression = async () => {
    if (!suppression || suppressionEnCours) return;
    const { ids } = suppression;
    setSuppressionEnCours(true);
    try {
      const r = await acces.supprimer(ids);
      setSuppression(null);
      if (!r.ok) {
        afficher(r.message || 'Suppression non appliquée.', 'erreur');
      } else {
        setSelection((s) => new Set([...s].filter((id) => !ids.includes(id))));
        if (vue === 'fiche' && ficheOuverte && ids.includes(ficheOuverte.id)) montrerListe();
        afficher(`${ids.length} élément(s) supprimé(s) définitivement.`, 'succes');
      }
      await charger();
      p.surDonneesModifiees?.();
    } finally {
      setSuppressionEnCours(false);
    }
  };

  // ---------- tools ----------
  const outilUtilise = () => setOutilsOuverts(false);

  const exporter = async () => {
    outilUtilise();
    const texte = await exporterCsv(module, visibles);
    if (texte) afficher(texte, texte.includes('exportée') ? 'succes' : 'erreur');
  };

  const importer = async (fichier: File) => {
    outilUtilise();
    if (!p.peutEcrire) return afficher(REFUS_IMPORT, 'erreur');
    const lecture = await lireFichierCsv(module, fichier);
    if (!lecture.ok) return afficher(lecture.message, 'erreur');
    let n = 0;
    for (const valeurs of lecture.lignes) {
      try {
        if ((await acces.enregistrer(valeurs)).ok) n++;
      } catch {
        // A refused row is skipped; the count tells how many were written.
      }
    }
    await charger();
    p.surDonneesModifiees?.();
    afficher(messageImport(n), 'succes');
  };

  const whatsApp = (fiche: Fiche) => {
    void ouvrirWhatsApp(recapitulatifFiche(module, fiche, p.structure.nomOrganisme ?? '', devise));
    afficher(MESSAGE_WHATSAPP, 'succes');
  };

  const changerOrientationListe = (o: Orientation) => {
    enregistrerOrientation('liste', o);
    setOrientationListe(o);
    setListeChoisieIci(true);
  };

  const changerOrientationFiche = (o: Orientation) => {
    enregistrerOrientation('fiche', o);
    setOrientationFiche(o);
  };

  // ---------- selection ----------
  const cocher = (id: string) =>
    setSelection((s) => {
      const n = new Set(s);
      if (n.has(id)) n.delete(id);
      else n.add(id);
      return n;
    });

  const toutSelectionner = () =>
    setSelection((s) => (s.size === visibles.length ? new Set() : new Set(visibles.map((f) => f.id))));

  // ---------- back requests ----------
  const gererRetour = (): boolean => {
    if (dialogueSaisie) return setDialogueSaisie(false), true;
    if (outilsOuverts) return setOutilsOuverts(false), true;
    if (feuilleLigne) return setFeuilleLigne(null), true;
    if (suppression) return setSuppression(null), true;
    for (const fermer of fermeturesDocuments.current) if (fermer()) return true;
    if (vue !== 'liste') return demanderRetourListe(), true;
    return false;
  };
  const retour = useRef(gererRetour);
  retour.current = gererRetour;
  const ouverts = useRef({ dialogueSaisie, outilsOuverts, feuilleLigne, suppression });
  ouverts.current = { dialogueSaisie, outilsOuverts, feuilleLigne, suppression };
  // Escape closes the screen's own dialogs and panels (never the form or the sheet).
  useEffect(() => {
    const surTouche = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      const s = ouverts.current;
      if (s.dialogueSaisie || s.outilsOuverts || s.feuilleLigne || s.suppression) {
        e.preventDefault();
        retour.current();
      }
    };
    document.addEventListener('keydown', surTouche);
    return () => document.removeEventListener('keydown', surTouche);
  }, []);

  useEffect(() => {
    if (!p.intercepterRetour) return;
    const sans = [p.intercepterRetour('module', () => retour.current()), p.intercepterRetour('calendrier', fermerCalendrier)];
    return () => sans.forEach((f) => f());
  }, []);

  // ---------- rendering ----------
  const contexte: ContexteDocuments = {
    module,
    structure: p.structure,
    devise,
    telephone: p.telephone,
    alignements: alignement.prefs,
    afficherMessage: afficher,
    intercepterRetour: (fermer) => {
      fermeturesDocuments.current.add(fermer);
      return () => fermeturesDocuments.current.delete(fermer);
    },
  };
  const liste = vue === 'liste';
  const selectionVisibles = selection.size === 0 ? [] : visibles.filter((f) => selection.has(f.id));
  const { Selection: ActionsSelection } = actionsDocuments();
  const tableTelephone = p.telephone && !alignement.actif;

  const outils = (
    <OutilsModule
      module={module}
      peutEcrire={p.peutEcrire}
      nbVisibles={visibles.length}
      orientationListe={orientationListe}
      nbPersonnalisations={nombrePersonnalisations(alignement.prefs)}
      modeAlignement={alignement.actif}
      contexte={{ ...contexte, visibles, orientationListe, orientationListeChoisie: listeChoisieIci, outilUtilise, changerOrientation: changerOrientationListe }}
      surOrientation={changerOrientationListe}
      surAlignement={() => {
        outilUtilise();
        alignement.basculer();
      }}
      surImporter={(f) => void importer(f)}
      surExporter={() => void exporter()}
    />
  );

  let corps;
  if (vue === 'formulaire' && form) {
    corps = (
      <Formulaire
        module={module}
        valeurs={form.valeurs}
        erreurs={form.erreurs}
        edition={form.base !== null}
        devise={devise}
        formation={formation}
        enCours={enregistrementEnCours}
        surChangement={changerChamp}
        surEnregistrer={() => void enregistrer()}
        surAnnuler={demanderRetourListe}
        surEntrainer={() => p.surEntrainement?.()}
      />
    );
  } else if (vue === 'fiche' && ficheOuverte) {
    corps = (
      <FicheDetail
        module={module}
        fiche={ficheOuverte}
        devise={devise}
        peutEcrire={p.peutEcrire}
        peutSupprimer={p.peutSupprimer}
        orientation={orientationFiche}
        contexte={{ ...contexte, changerOrientation: changerOrientationFiche }}
        surOrientation={changerOrientationFiche}
        surSupprimer={() => demanderSuppression([ficheOuverte.id], `cette fiche (${module.objetCentral})`)}
        surModifier={() => void ouvrirEdition(ficheOuverte)}
        surWhatsApp={() => whatsApp(ficheOuverte)}
      />
    );
  } else {
    corps = (
      <VueListe
        module={module}
        fiches={fiches}
        visibles={visibles}
        indicateurs={indicateurs}
        devise={devise}
        etat={etat}
        limite={limite}
        selection={selection}
        peutEcrire={p.peutEcrire}
        peutSupprimer={p.peutSupprimer}
        tableTelephone={tableTelephone}
        alignement={alignement}
        selectionDocuments={
          ActionsSelection && <ActionsSelection {...contexte} selectionVisibles={selectionVisibles} orientationListe={orientationListe} changerOrientation={changerOrientationListe} />
        }
        changerEtat={changerEtat}
        surPlus={() => setLimite((l) => l + LIGNES_PAR_SUITE)}
        surAjouter={ouvrirNouveau}
        surSupprimerSelection={() => demanderSuppression([...selection], `${selection.size} élément(s) sélectionné(s)`)}
        surCocher={cocher}
        surToutSelectionner={toutSelectionner}
        surOuvrir={ouvrirFiche}
        surModifier={(f) => void ouvrirEdition(f)}
        surActions={setFeuilleLigne}
      />
    );
  }

  const titreContexte =
    vue === 'formulaire'
      ? `${form?.base ? 'Modifier' : 'Nouveau'} · ${module.objetCentral}`
      : `Fiche · ${module.objetCentral}`;

  return (
    <div class="zerpal-ecran zerpal-module" data-testid={`module-${module.id}`} aria-busy={chargeEnCours}>
      {p.telephone && !liste && (
        <BarreContexteModule titre={titreContexte} libelleDroite={vue === 'formulaire' ? 'Annuler' : 'Fermer'} surRetour={demanderRetourListe} />
      )}
      <EnTeteModule
        module={module}
        compte={texteCompte(visibles, p.peutEcrire)}
        telephone={p.telephone}
        liste={liste}
        outilsOuverts={outilsOuverts}
        outils={outils}
        surOutils={() => setOutilsOuverts((o) => !o)}
        surRetourListe={demanderRetourListe}
      />
      {message && (
        <div
          class={`zerpal-message zerpal-message-${message.genre === 'info' ? 'info' : message.genre}`}
          role="status"
          data-testid="message-info-module"
        >
          <span>{message.texte}</span>
          <button type="button" class="zerpal-bouton zerpal-bouton-discret zerpal-bouton-petit" onClick={() => setMessage(null)}>
            Fermer
          </button>
        </div>
      )}
      {corps}
      {feuilleLigne && (
        <FeuilleActions
          module={module}
          fiche={feuilleLigne}
          titre={titreFiche(feuilleLigne)}
          peutEcrire={p.peutEcrire}
          peutSupprimer={p.peutSupprimer}
          contexte={{ ...contexte, changerOrientation: changerOrientationFiche }}
          orientationFiche={orientationFiche}
          surFermer={() => setFeuilleLigne(null)}
          surOuvrir={() => ouvrirFiche(feuilleLigne)}
          surModifier={() => void ouvrirEdition(feuilleLigne)}
          surSupprimer={() => demanderSuppression([feuilleLigne.id], titreFiche(feuilleLigne))}
        />
      )}
      {suppression && (
        <DialogueSuppression
          libelle={suppression.libelle}
          enCours={suppressionEnCours}
          surAnnuler={() => setSuppression(null)}
          surConfirmer={() => void confirmerSuppression()}
        />
      )}
      {dialogueSaisie && (
        <DialogueSaisie
          surContinuer={() => setDialogueSaisie(false)}
          surAbandonner={montrerListe}
          surEnregistrer={() => void enregistrer()}
        />
      )}
    </div>
  );
}
