// The invitation block: code, exact link, the message as it will be sent, the copy and WhatsApp
// buttons, and the QR code of the link on a white tile. The code is drawn again at each rendering.

import { genererQrSvg } from '../../commun/qr';
import type { Invitation } from '../../equipe/invitation';
import { Icone } from '../../ui/Icone';

interface Props {
  invitation: Invitation;
  message: string;
  surCopierLien: () => void;
  surCopierMessage: () => void;
  surWhatsApp: () => void;
}

/** The QR code is requested at 200 pixels and shown at 176 by 176. */
const TAILLE_QR_DEMANDEE = 200;

export function BlocInvitation({ invitation, message, surCopierLien, surCopierMessage, surWhatsApp }: Props) {
  return (
    <section class="zerpal-card zerpal-equipe-carte zerpal-equipe-invitation" aria-labelledby="titre-invitation" data-testid="bloc-invitation">
      <h2 id="titre-invitation">
        <Icone nom="partage" />
        <span>
          Code d'invitation 15 minutes : <span class="zerpal-mono zerpal-equipe-code">{invitation.code}</span>
        </span>
      </h2>
      <div class="zerpal-equipe-invitation-corps">
        <div class="zerpal-equipe-invitation-textes">
          <p class="zerpal-equipe-lien">
            Lien exact : <span class="zerpal-mono" data-testid="lien-invitation">{invitation.lien_local}</span>
          </p>
          <pre class="zerpal-equipe-message" data-testid="message-invitation" tabIndex={0} aria-label="Message d'invitation">{message}</pre>
          <div class="zerpal-rangee-boutons">
            <button type="button" class="zerpal-bouton" onClick={surCopierLien}>
              <Icone nom="copier" />
              Copier le lien
            </button>
            <button type="button" class="zerpal-bouton" onClick={surCopierMessage}>
              <Icone nom="copier" />
              Copier l'invitation
            </button>
            <button type="button" class="zerpal-bouton zerpal-bouton-principal" onClick={surWhatsApp}>
              <Icone nom="partage" />
              Envoyer sur WhatsApp
            </button>
          </div>
        </div>
        <figure class="zerpal-equipe-qr">
          <div class="zerpal-equipe-qr-tuile">
            <img
              src={genererQrSvg(invitation.lien_local, TAILLE_QR_DEMANDEE)}
              width={176}
              height={176}
              alt={`QR Code invitation ${invitation.code}`}
              data-testid="qr-invitation"
            />
          </div>
          <figcaption>Scanner pour rejoindre</figcaption>
        </figure>
      </div>
    </section>
  );
}
