// One page of the A4 viewer: a sheet of paper at 96 pixels per inch, laid out like the print page.
import type { Ref } from 'preact';
import { LIBELLE_ORIENTATION, LIBELLE_ORIENTATION_PIED, geometrie, type Orientation } from '../../../documents/geometrie';
import {
  PX_PAR_PT,
  lignesMeta,
  sansCoupure,
  logoAffiche,
  signature,
  styleCorps,
  styleEntete,
  styleTotaux,
  type StyleCellule,
} from '../../../documents/cellules';
import { partsColonnes } from '../../../documents/modele';
import type { PageApercu } from './pagination';
import type { DocumentVisualiseur, SectionDocument } from './typesVisualiseur';

export function sousTitreParDefaut(orientation: Orientation, nbColonnes: number): string {
  const dimensions = orientation === 'landscape' ? '(297 × 210 mm)' : '(210 × 297 mm)';
  const colonnes = nbColonnes > 0 ? ` · ${nbColonnes} colonnes` : '';
  return `Format ${LIBELLE_ORIENTATION[orientation]} ${dimensions}${colonnes}`;
}

const css = (s: StyleCellule) => ({ textAlign: s.textAlign, verticalAlign: s.verticalAlign, padding: s.padding });

function Section({ section }: { section: SectionDocument }) {
  const classe = section.encadre ? `zf-section zf-encadre-${section.encadre}` : 'zf-section';
  return (
    <section class={classe}>
      <h3>{section.titre}</h3>
      {section.paragraphes.map((p, i) => <p key={i}>{p}</p>)}
      {section.points && section.points.length > 0 && (
        <ul>{section.points.map((p, i) => <li key={i}>{p}</li>)}</ul>
      )}
      {section.tableau && (
        <table class="zf-petit-tableau">
          <thead><tr>{section.tableau.entetes.map((e, i) => <th key={i}>{e}</th>)}</tr></thead>
          <tbody>
            {section.tableau.lignes.map((l, r) => <tr key={r}>{l.map((c, i) => <td key={i}>{c}</td>)}</tr>)}
          </tbody>
        </table>
      )}
    </section>
  );
}

function BlocSignature({ doc }: { doc: DocumentVisualiseur }) {
  const s = signature(doc.structure, doc.dateDocument);
  return (
    <div class="zf-signature">
      <div>{s.ligneFaitA}</div>
      <div class="zf-fonction">{s.fonction}</div>
      {s.signature || s.cachet ? (
        <>
          <div class="zf-images">
            {s.signature && <img class="zf-sig" alt="Signature" src={s.signature} />}
            {s.cachet && <img class="zf-cachet" alt="Cachet" src={s.cachet} />}
          </div>
          <div class="zf-importee">Signature importée</div>
        </>
      ) : (
        <div class="zf-manuscrit">Signature et cachet</div>
      )}
      {s.signataire && <div class="zf-signataire">{s.signataire}</div>}
    </div>
  );
}

interface Proprietes {
  doc: DocumentVisualiseur;
  page: PageApercu;
  totalPages: number;
  refFeuille?: Ref<HTMLElement>;
}

export function FeuilleA4({ doc, page, totalPages, refFeuille }: Proprietes) {
  const orientation: Orientation = doc.orientation === 'landscape' ? 'landscape' : 'portrait';
  const g = geometrie(orientation);
  const n = doc.entetes.length;
  const parts = partsColonnes(doc);
  const logo = logoAffiche(doc.structure);
  const estFiche = doc.typeDocument === 'fiche';
  const hauteurLigne = doc.hauteurLignePt ? Math.round(doc.hauteurLignePt * PX_PAR_PT) : undefined;
  const lignes = doc.lignes.slice(page.debut, page.fin);

  return (
    <article
      ref={refFeuille}
      class={`zerpal-feuille-a4 zerpal-feuille-a4-${orientation}`}
      style={{ width: `${g.largeurFeuillePx}px`, minHeight: `${g.hauteurFeuillePx}px` }}
      data-testid="feuille-a4"
      data-page={page.numero}
    >
      <div class="zf-bande" />
      <header class="zf-entete">
        <div class="zf-org">
          <div class="zf-nom">{doc.structure.nomOrganisme ?? ''}</div>
          {(doc.structure.niveaux ?? []).map((niveau, i) => <div key={i} class="zf-niveau">{niveau}</div>)}
        </div>
        <div class="zf-logo">{logo && <img alt="Logo" src={logo} />}</div>
        <div class="zf-meta">
          {[...lignesMeta(doc), `Format : ${LIBELLE_ORIENTATION_PIED[orientation]}`].map((l, i) => <div key={i}>{l}</div>)}
        </div>
      </header>
      <h1 class="zf-titre">{doc.titre}</h1>
      <p class="zf-sous-titre">{doc.sousTitre ?? sousTitreParDefaut(orientation, n)}</p>

      {n > 0 && (
        <table class="zf-table">
          <colgroup>{parts.map((part, i) => <col key={i} style={{ width: `${part}%` }} />)}</colgroup>
          <thead>
            <tr>{doc.entetes.map((t, c) => <th key={c} style={css(styleEntete(doc, c))}>{t}</th>)}</tr>
          </thead>
          <tbody>
            {lignes.map((ligne, i) => {
              const r = page.debut + i;
              return (
                <tr key={r} class={r % 2 === 1 ? 'zf-zebre' : undefined}>
                  {Array.from({ length: n }, (_, c) => (
                    <td
                      key={c}
                      class={estFiche && (c === 0 || c === 2) ? 'zf-rubrique' : sansCoupure(ligne[c] ?? '') ? 'zf-nb' : undefined}
                      style={{ ...css(styleCorps(doc, r, c)), height: hauteurLigne ? `${hauteurLigne}px` : undefined }}
                    >
                      {ligne[c] ?? ''}
                    </td>
                  ))}
                </tr>
              );
            })}
            {page.derniere && doc.ligneTotaux && (
              <tr class="zf-totaux" data-testid="ligne-totaux-apercu">
                {Array.from({ length: n }, (_, c) => (
                  <td key={c} class="zf-nb" style={{ ...css(styleTotaux(doc, c)), textAlign: c === 0 ? 'left' : doc.alignements[c] ?? 'right' }}>
                    {doc.ligneTotaux?.[c] ?? ''}
                  </td>
                ))}
              </tr>
            )}
          </tbody>
        </table>
      )}

      {page.derniere && doc.sections?.map((s, i) => <Section key={i} section={s} />)}
      {page.derniere && doc.mentionValidationJuridique && <p class="zf-mention-juridique">{doc.mentionValidationJuridique}</p>}
      {page.derniere && doc.signable && (
        <div class={doc.mentionSignatureSecondaire ? 'zf-zone-signature zf-deux' : 'zf-zone-signature'} data-testid="signature-apercu">
          {doc.mentionSignatureSecondaire && (
            <div class="zf-signature zf-secondaire">
              <div class="zf-fonction">{doc.mentionSignatureSecondaire}</div>
              <div class="zf-manuscrit">Signature manuscrite après lecture</div>
            </div>
          )}
          <BlocSignature doc={doc} />
        </div>
      )}

      <div class="zf-espace" />
      <footer class="zf-pied">
        <span>{doc.structure.nomOrganisme ?? ''}</span>
        <span>{`${LIBELLE_ORIENTATION_PIED[orientation]} · Page ${page.numero} / ${totalPages}`}</span>
      </footer>
    </article>
  );
}
