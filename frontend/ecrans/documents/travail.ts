// One document action at a time per button group: the buttons wait while a PDF is generated (the
// first one also loads the builder), then the screen shows the action's message.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { ContexteDocuments } from '../module/emplacements';
import type { MessageAction } from '../../documents/actions';
import { genreMessage } from './documentsModule';

export function useTravail(afficherMessage: ContexteDocuments['afficherMessage']) {
  const [occupe, setOccupe] = useState(false);
  const monte = useRef(true);
  useEffect(
    () => () => {
      monte.current = false;
    },
    [],
  );
  const lancer = async (action: () => Promise<MessageAction>) => {
    if (occupe) return;
    setOccupe(true);
    try {
      const r = await action();
      afficherMessage(r.message, genreMessage(r));
    } finally {
      // The phone tools panel or the row-action sheet may have closed meanwhile.
      if (monte.current) setOccupe(false);
    }
  };
  return [occupe, lancer] as const;
}
