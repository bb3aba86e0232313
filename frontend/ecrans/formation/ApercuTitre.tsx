// The preview of a certificate or diploma: the A4 page drawn in HTML with the PDF's layout (one
// CSS pixel per point, scaled to the dialog's width), and the download of the PDF itself.

import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import '../../documents/polices';
import { Icone } from '../../ui/Icone';
import {
  IMAGES_FABRICANT,
  MARQUE_FABRICANT,
  NOM_SIGNATAIRE,
  ROLE_SIGNATAIRE,
  SLOGAN_FABRICANT,
} from '../../formation/fabricant';
import { genererTitre } from '../../formation/titre';
import {
  faitA,
  intituleTitre,
  LIGNE_WHATSAPP,
  lignesTableau,
  PIED_GAUCHE,
  piedDroit,
  texteTitre,
  type DonneesTitre,
} from '../../formation/titrePdf';

const LARGEUR_PAGE = 595;
const HAUTEUR_PAGE = 842;

function PageTitre({ d }: { d: DonneesTitre }) {
  return (
    <div class="zerpal-titre-page" aria-label={`${intituleTitre(d.genre)} — ${d.apprenant}`} role="document">
      <div class="zerpal-titre-bande" aria-hidden="true">
        <span />
        <span />
      </div>
      <div class="zerpal-titre-entete">
        <div>
          <div class="zerpal-titre-marque">{MARQUE_FABRICANT}</div>
          <div class="zerpal-titre-slogan">{SLOGAN_FABRICANT}</div>
          <div class="zerpal-titre-whatsapp">{LIGNE_WHATSAPP}</div>
        </div>
        <div class="zerpal-titre-logo">
          <img src={IMAGES_FABRICANT.logo} alt={`Logo ${MARQUE_FABRICANT}`} />
        </div>
        <div class="zerpal-titre-refs">
          <div class="zerpal-titre-ref">Réf. : {d.reference}</div>
          <div>Réussite : {d.dateReussite}</div>
          <div>Délivré le : {d.dateDelivrance}</div>
        </div>
      </div>
      <div class="zerpal-titre-double-trait" aria-hidden="true" />
      <h3 class="zerpal-titre-intitule">{intituleTitre(d.genre)}</h3>
      <div class="zerpal-titre-decerne">Décerné à</div>
      <div class="zerpal-titre-apprenant">{d.apprenant}</div>
      <div class="zerpal-titre-texte">{texteTitre(d)}</div>
      <table class="zerpal-titre-tableau">
        <tbody>
          {lignesTableau(d).map(([g, v]) => (
            <tr key={g}>
              <th scope="row">{g}</th>
              <td>{v}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <div class="zerpal-titre-signature">
        <div>{faitA(d.dateDelivrance)}</div>
        <div class="zerpal-titre-pour">POUR {MARQUE_FABRICANT}</div>
        <div class="zerpal-titre-role">{ROLE_SIGNATAIRE}</div>
        <div class="zerpal-titre-visa">
          <img class="zerpal-titre-signature-img" src={IMAGES_FABRICANT.signature} alt={`Signature du ${ROLE_SIGNATAIRE.toLowerCase()}`} />
          <img class="zerpal-titre-cachet" src={IMAGES_FABRICANT.cachet} alt={`Cachet ${MARQUE_FABRICANT}`} />
        </div>
        <div class="zerpal-titre-trait-or" aria-hidden="true" />
        <div class="zerpal-titre-signataire">{NOM_SIGNATAIRE}</div>
      </div>
      <div class="zerpal-titre-pied">
        <span>{PIED_GAUCHE}</span>
        <span>{piedDroit(d.reference)}</span>
      </div>
    </div>
  );
}

interface Props {
  donnees: DonneesTitre;
  surFermer: () => void;
}

export function ApercuTitre({ donnees, surFermer }: Props) {
  const cadre = useRef<HTMLDivElement>(null);
  const fermer = useRef<HTMLButtonElement>(null);
  const [echelle, setEchelle] = useState(1);
  const [message, setMessage] = useState<{ texte: string; ok: boolean } | null>(null);
  const [enCours, setEnCours] = useState(false);
  const titre = donnees.genre === 'diplome' ? 'Diplôme officiel ZERPAL' : 'Certificat de réussite ZERPAL';

  useLayoutEffect(() => {
    const el = cadre.current;
    if (!el) return;
    const mesurer = () => setEchelle(Math.min(1.15, el.clientWidth / LARGEUR_PAGE));
    mesurer();
    if (typeof ResizeObserver === 'undefined') return;
    const obs = new ResizeObserver(mesurer);
    obs.observe(el);
    return () => obs.disconnect();
  }, []);

  // The latest close handler, so the focus is given once and not again at every render of the screen.
  const rappelFermer = useRef(surFermer);
  rappelFermer.current = surFermer;
  useEffect(() => {
    fermer.current?.focus();
    const touche = (e: KeyboardEvent) => e.key === 'Escape' && rappelFermer.current();
    document.addEventListener('keydown', touche);
    return () => document.removeEventListener('keydown', touche);
  }, []);

  const telecharger = async (): Promise<void> => {
    setEnCours(true);
    const r = await genererTitre(donnees);
    setMessage({ texte: r.message || 'Titre PDF généré.', ok: r.ok });
    setEnCours(false);
  };

  return (
    <div class="zerpal-dialogue-fond" onClick={(e) => e.target === e.currentTarget && surFermer()}>
      <div class="zerpal-dialogue zerpal-apercu-titre" role="dialog" aria-modal="true" aria-labelledby="titre-apercu-titre" data-testid="apercu-titre">
        <div class="zerpal-apercu-titre-entete">
          <h2 id="titre-apercu-titre">{titre}</h2>
          <button ref={fermer} type="button" class="zerpal-bouton" onClick={surFermer}>
            <Icone nom="fermer" />
            Fermer
          </button>
        </div>
        <div class="zerpal-apercu-titre-cadre" ref={cadre}>
          <div style={{ width: `${LARGEUR_PAGE * echelle}px`, height: `${HAUTEUR_PAGE * echelle}px` }} class="zerpal-apercu-titre-zone">
            <div style={{ transform: `scale(${echelle})` }} class="zerpal-apercu-titre-echelle">
              <PageTitre d={donnees} />
            </div>
          </div>
        </div>
        {message && (
          <div class={`zerpal-message ${message.ok ? 'zerpal-message-succes' : 'zerpal-message-erreur'}`} role="status" data-testid="message-titre">
            <span>{message.texte}</span>
          </div>
        )}
        <div class="zerpal-rangee-boutons">
          <button type="button" class="zerpal-bouton zerpal-bouton-principal" onClick={telecharger} disabled={enCours}>
            <Icone nom={donnees.genre === 'diplome' ? 'diplome' : 'certificat'} />
            Télécharger en PDF officiel
          </button>
        </div>
      </div>
    </div>
  );
}
