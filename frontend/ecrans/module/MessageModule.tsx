// The screen's information message, in a status box with "Fermer". A message shown after an
// action at the bottom of a long page would be out of sight at the top: each new message is
// brought into view.

import { useEffect, useRef } from 'preact/hooks';
import type { Message } from './etatEcran';

export function MessageModule({ message, surFermer }: { message: Message; surFermer: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const el = ref.current;
    // Test environments may lack scrolling.
    if (el && typeof el.scrollIntoView === 'function') el.scrollIntoView({ block: 'nearest' });
  }, [message.numero]);
  return (
    <div
      ref={ref}
      class={`zerpal-message zerpal-message-${message.genre}`}
      role="status"
      data-testid="message-info-module"
    >
      <span>{message.texte}</span>
      <button type="button" class="zerpal-bouton zerpal-bouton-discret zerpal-bouton-petit" onClick={surFermer}>
        Fermer
      </button>
    </div>
  );
}
