// The in-app A4 viewer: a modal that shows the document page by page on sheets of paper, with
// orientation, zoom, print, PDF save, share and an optional "open in a PDF application".
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { Icone } from '../../../ui/Icone';
import { hoteDisponible, sauverFichier, texteErreur } from '../../../hote';
import { LIBELLE_ORIENTATION_PIED, geometrie, type Orientation } from '../../../documents/geometrie';
import { enregistrerOrientation } from '../../../documents/orientation';
import { imprimerAvecMessage } from '../../../documents/actions';
import { avecExtensionPdf, genererPdf } from '../../../documents/pdf';
import { SelecteurOrientation } from '../../../ui/SelecteurOrientation';
import '../../../documents/polices';
import { FeuilleA4 } from './FeuilleA4';
import { paginer } from './pagination';
import { echelleApresMesure, tailleCadre, zoomArriere, zoomAvant, type ModeZoom } from './zoom';
import type { ActionVisualiseur, DocumentVisualiseur, ProprietesVisualiseur } from './typesVisualiseur';
import '../../../ui/documents.css';

type Occupation = 'imprimer' | 'pdf' | 'partage' | 'externe' | null;

async function executer(action: ActionVisualiseur): Promise<string> {
  return (await action()) ?? '';
}

export function nomFichierParDefaut(doc: DocumentVisualiseur, orientation: Orientation): string {
  return avecExtensionPdf(doc.nomFichierPdf?.trim() || `document-zerpal-${orientation}.pdf`);
}

export function VisualiseurA4(props: ProprietesVisualiseur) {
  const { onFermer, onChangerOrientation, statutOperation } = props;
  // Without a caller to rebuild the model, the viewer redraws the same model on the other orientation.
  const [orientationLocale, setOrientationLocale] = useState<Orientation | null>(null);
  const doc = useMemo<DocumentVisualiseur>(
    () => (orientationLocale && !onChangerOrientation ? { ...props.document, orientation: orientationLocale } : props.document),
    [props.document, orientationLocale, onChangerOrientation],
  );
  const orientation: Orientation = doc.orientation === 'landscape' ? 'landscape' : 'portrait';
  const g = geometrie(orientation);
  const pages = useMemo(
    () => paginer(doc.lignes.length, orientation, (doc.sections?.length ?? 0) > 0),
    [doc.lignes.length, orientation, doc.sections],
  );

  const [indexPage, setIndexPage] = useState(0);
  const [mode, setMode] = useState<ModeZoom>('width');
  const [echelle, setEchelle] = useState(1);
  const [hauteurContenu, setHauteurContenu] = useState<number>(g.hauteurFeuillePx);
  const [pleinEcran, setPleinEcran] = useState(false);
  const [statut, setStatut] = useState('');
  const [occupe, setOccupe] = useState<Occupation>(null);

  const refScene = useRef<HTMLDivElement>(null);
  const refFeuille = useRef<HTMLElement>(null);
  const refDialogue = useRef<HTMLDivElement>(null);
  const pdfEnCache = useRef<{ doc: DocumentVisualiseur; base64: Promise<string> } | null>(null);

  // A new orientation or title starts again from page 1, fitted to the width.
  useEffect(() => {
    setIndexPage(0);
    setMode('width');
  }, [orientation, doc.titre]);

  const page = pages[Math.min(indexPage, pages.length - 1)];

  const mesurer = useCallback(() => {
    const scene = refScene.current;
    const feuille = refFeuille.current;
    if (!scene || !feuille) return;
    const contenu = Math.max(g.hauteurFeuillePx, feuille.scrollHeight);
    setHauteurContenu(contenu);
    setEchelle((actuelle) =>
      echelleApresMesure(mode, actuelle, {
        largeurScene: scene.clientWidth,
        hauteurScene: scene.clientHeight,
        largeurFeuille: g.largeurFeuillePx,
        hauteurFeuille: g.hauteurFeuillePx,
        hauteurContenu: contenu,
      }),
    );
  }, [mode, g]);

  useLayoutEffect(() => {
    mesurer();
  }, [mesurer, page, pleinEcran, doc]);

  useEffect(() => {
    const scene = refScene.current;
    const observateur = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => mesurer());
    if (scene && observateur) observateur.observe(scene);
    window.addEventListener('resize', mesurer);
    return () => {
      observateur?.disconnect();
      window.removeEventListener('resize', mesurer);
    };
  }, [mesurer]);

  useEffect(() => {
    const surTouche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        onFermer();
      }
    };
    document.addEventListener('keydown', surTouche);
    return () => document.removeEventListener('keydown', surTouche);
  }, [onFermer]);

  // The dialog takes the focus when it opens and gives it back when it closes.
  useEffect(() => {
    const precedent = document.activeElement as HTMLElement | null;
    refDialogue.current?.focus();
    return () => precedent?.focus?.();
  }, []);

  const changerOrientation = (o: Orientation) => {
    if (doc.typeDocument) enregistrerOrientation(doc.typeDocument, o);
    if (onChangerOrientation) onChangerOrientation(o);
    else setOrientationLocale(o);
  };

  /** The PDF of the document on screen, generated once and reused by save and share. */
  const obtenirPdf = (): Promise<string> => {
    if (pdfEnCache.current?.doc !== doc) {
      const base64 = doc.genererPdfBase64 ? doc.genererPdfBase64() : genererPdf(doc);
      pdfEnCache.current = { doc, base64 };
      base64.catch(() => {
        if (pdfEnCache.current?.base64 === base64) pdfEnCache.current = null;
      });
    }
    return pdfEnCache.current.base64;
  };

  const lancer = async (quoi: Exclude<Occupation, null>, enCours: string, travail: () => Promise<string>) => {
    if (occupe) return;
    setOccupe(quoi);
    setStatut(enCours);
    try {
      setStatut(await travail());
    } finally {
      setOccupe(null);
    }
  };

  const pied = LIBELLE_ORIENTATION_PIED[orientation];

  const imprimer = () =>
    lancer('imprimer', `Ouverture de la boîte d'impression ${pied}…`, async () => {
      if (props.onImprimer) return executer(props.onImprimer);
      return (await imprimerAvecMessage(doc)).message;
    });

  const enregistrer = (ouvrirApres: boolean) =>
    lancer(ouvrirApres ? 'externe' : 'pdf', `Enregistrement du PDF ${pied}…`, async () => {
      try {
        if (props.onEnregistrerPdf && !ouvrirApres) return await executer(props.onEnregistrerPdf);
        const r = await sauverFichier(nomFichierParDefaut(doc, orientation), 'application/pdf', await obtenirPdf(), ouvrirApres);
        return r.message;
      } catch (e) {
        return `Erreur export PDF : ${texteErreur(e)}`;
      }
    });

  // The caller's share action (the WhatsApp summary of a record) needs no preparation message.
  const partager = () =>
    lancer('partage', props.onPartager ? '' : 'Préparation du partage PDF…', async () => {
      try {
        if (props.onPartager) return await executer(props.onPartager);
        const nom = nomFichierParDefaut(doc, orientation);
        const r = await sauverFichier(nom, 'application/pdf', await obtenirPdf(), false);
        return r.ok ? `Fichier prêt à partager : ${r.chemin || nom}` : 'Partage PDF impossible.';
      } catch {
        return 'Partage PDF impossible.';
      }
    });

  const proposerExterne = props.proposerExterne ?? hoteDisponible();
  const cadre = tailleCadre(echelle, g.largeurFeuillePx, hauteurContenu);

  return (
    <div class={pleinEcran ? 'zerpal-visualiseur-fond zerpal-plein-ecran' : 'zerpal-visualiseur-fond'}>
      <div
        ref={refDialogue}
        class="zerpal-visualiseur"
        role="dialog"
        aria-modal="true"
        aria-label={`Visualiseur PDF A4 : ${doc.titre}`}
        tabIndex={-1}
        data-testid="visualiseur-a4"
      >
        <div class="zv-haut">
          <button type="button" class="zerpal-bouton zerpal-bouton-discret" aria-label="Retour à l'écran précédent" onClick={onFermer}>
            <Icone nom="chevron-gauche" /> Retour
          </button>
          <h2 class="zv-titre" title={doc.titre}>{doc.titre}</h2>
          <button type="button" class="zerpal-bouton zerpal-bouton-discret" aria-label="Fermer le visualiseur documentaire" onClick={onFermer}>
            <Icone nom="fermer" /> Fermer
          </button>
        </div>

        <div class="zv-outils">
          <SelecteurOrientation valeur={orientation} onChange={changerOrientation} libelle="Orientation A4" avecTexte={false} testid="orientation-apercu" />
          <div class="zv-groupe" role="group" aria-label="Zoom">
            <button type="button" class="zv-bouton" aria-label="Zoom arrière" onClick={() => { setMode('manual'); setEchelle(zoomArriere(echelle)); }}>−</button>
            <span class="zv-zoom" data-testid="zoom-apercu">{Math.round(echelle * 100)} %</span>
            <button type="button" class="zv-bouton" aria-label="Zoom avant" onClick={() => { setMode('manual'); setEchelle(zoomAvant(echelle)); }}>+</button>
            <button type="button" class="zv-bouton" aria-label="Ajuster à la largeur" aria-pressed={mode === 'width'} onClick={() => setMode('width')}>Largeur</button>
            <button type="button" class="zv-bouton" aria-label="Ajuster à la page entière" aria-pressed={mode === 'page'} onClick={() => setMode('page')}>Page</button>
            <button type="button" class="zv-bouton" onClick={() => setPleinEcran(!pleinEcran)}>
              <Icone nom={pleinEcran ? 'reduire' : 'plein-ecran'} taille={16} /> {pleinEcran ? 'Réduire' : 'Plein écran'}
            </button>
          </div>
          <div class="zv-groupe" role="group" aria-label="Pages">
            <button type="button" class="zv-bouton" disabled={page.numero <= 1} onClick={() => setIndexPage(page.numero - 2)}>Préc.</button>
            <span class="zv-page" data-testid="page-apercu">Page {page.numero} / {pages.length}</span>
            <button type="button" class="zv-bouton" disabled={page.numero >= pages.length} onClick={() => setIndexPage(page.numero)}>Suiv.</button>
          </div>
        </div>

        <div class="zv-scene" ref={refScene}>
          <div class="zv-cadre" style={{ width: `${cadre.largeur}px`, height: `${cadre.hauteur}px` }}>
            <div class="zv-echelle" style={{ transform: `scale(${echelle})` }}>
              <FeuilleA4 doc={doc} page={page} totalPages={pages.length} refFeuille={refFeuille} />
            </div>
          </div>
        </div>

        <div class="zv-bas">
          <div class="zv-statut" role="status" aria-live="polite" data-testid="statut-apercu">
            {statut || statutOperation || ''}
          </div>
          <div class="zv-actions">
            <button type="button" class="zerpal-bouton" disabled={occupe !== null} onClick={imprimer}>
              <Icone nom="imprimer" /> Imprimer
            </button>
            <button type="button" class="zerpal-bouton zerpal-bouton-principal" disabled={occupe !== null} onClick={() => enregistrer(false)}>
              <Icone nom="pdf-enregistrer" /> Enregistrer PDF
            </button>
            <button type="button" class="zerpal-bouton" disabled={occupe !== null} onClick={partager}>
              <Icone nom="partage" /> Partager
            </button>
            {proposerExterne && (
              <button type="button" class="zerpal-bouton" title="Ouvrir dans une application PDF externe (facultatif)" disabled={occupe !== null} onClick={() => enregistrer(true)}>
                <Icone nom="externe" /> Externe
              </button>
            )}
          </div>
        </div>
      </div>
    </div>
  );
}
