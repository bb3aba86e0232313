// Opens an external link: through the desktop host first (which only accepts WhatsApp and the
// maker's pages), else in a new browser tab without opener or referrer.
import { hoteDisponible, invoquer } from './pont';

export async function ouvrirLienExterne(url: string): Promise<void> {
  if (hoteDisponible()) {
    try {
      await invoquer('ouvrir_url_externe', { url });
      return;
    } catch {
      // the host refused or could not start the handler: the browser still can
    }
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
