// About: the product's identity and public version, the maker's support contact and its
// official signature block.

import { NOM_APPLICATION, SITE_FABRICANT, SUPPORT_TELEPHONE_AFFICHE, VERSION_APPLICATION } from '../../commun/constantes';
import {
  IMAGES_FABRICANT,
  MARQUE_FABRICANT,
  NOM_SIGNATAIRE,
  ROLE_SIGNATAIRE,
  SLOGAN_FABRICANT,
} from '../../formation/fabricant';
import './aide.css';

export const TEXTE_OBJET =
  'Pilotez hors ligne votre studio photo mariage et baptême (2 à 3 événements/semaine avec assistant) : contrats, forfaits albums, matériel & lumière, équipe et caisse.';

export function EcranAPropos() {
  return (
    <div class="zerpal-ecran" data-testid="ecran-apropos">
      <section class="zerpal-card zerpal-apropos" aria-labelledby="titre-apropos">
        <div class="zerpal-apropos-tete">
          <img class="zerpal-apropos-icone" src="icon-256.png" alt="" width={58} height={58} />
          <span class="zerpal-apropos-puce-logo">
            <img src={IMAGES_FABRICANT.logo} alt={`Logo ${MARQUE_FABRICANT}`} />
          </span>
          <div>
            <h1 id="titre-apropos" class="zerpal-titre-ecran">À propos — {NOM_APPLICATION}</h1>
            <p class="zerpal-sous-titre">Version publique {VERSION_APPLICATION}</p>
          </div>
        </div>

        <p class="zerpal-apropos-objet">{TEXTE_OBJET}</p>

        <div class="zerpal-apropos-lignes">
          <div>
            <strong>Version publique :</strong> {VERSION_APPLICATION}
          </div>
          <div>
            <strong>Assistance officielle ZERPAL (WhatsApp) :</strong> {SUPPORT_TELEPHONE_AFFICHE}
          </div>
          <div>
            <strong>Portail officiel :</strong> {SITE_FABRICANT}
          </div>
        </div>

        <hr class="zerpal-apropos-separateur" />

        <div class="zerpal-editeur" data-testid="carte-editeur">
          <div class="zerpal-editeur-titre">Éditeur officiel</div>
          <div class="zerpal-editeur-slogan">{SLOGAN_FABRICANT}</div>
          <div class="zerpal-editeur-bloc">
            <div class="zerpal-editeur-pour">POUR {MARQUE_FABRICANT}</div>
            <div class="zerpal-editeur-role">{ROLE_SIGNATAIRE}</div>
            <div class="zerpal-editeur-visa">
              <img class="zerpal-editeur-signature" src={IMAGES_FABRICANT.signature} alt={`Signature du ${ROLE_SIGNATAIRE.toLowerCase()}`} />
              <img class="zerpal-editeur-cachet" src={IMAGES_FABRICANT.cachet} alt={`Cachet ${MARQUE_FABRICANT}`} />
            </div>
            <div class="zerpal-editeur-trait" aria-hidden="true" />
            <div class="zerpal-editeur-nom">{NOM_SIGNATAIRE}</div>
          </div>
        </div>
      </section>
    </div>
  );
}
