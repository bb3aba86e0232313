// The A4 viewer as a module screen opens it: drawn over the whole window, closed by the screen's
// back requests, and rebuilt in the other orientation when the user turns the page (a statement
// gains columns in landscape).
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { ContexteDocuments } from '../module/emplacements';
import type { Orientation } from '../../documents/geometrie';
import { VisualiseurA4 } from './visualiseur/VisualiseurA4';
import type { ActionVisualiseur, DocumentVisualiseur } from './visualiseur/typesVisualiseur';
import { Portail } from './Portail';

/**
 * A screen that wants its own orientation selector to follow a choice made in the viewer passes
 * this with its context; the viewer records the preference of the document type in any case.
 */
export interface SuiviOrientation {
  changerOrientation?: (orientation: Orientation) => void;
}

export interface DemandeApercu {
  orientation: Orientation;
  /** The document in a given orientation, from the records taken when the preview was asked for. */
  construire: (orientation: Orientation) => DocumentVisualiseur;
  onPartager?: ActionVisualiseur;
}

interface Props extends DemandeApercu {
  contexte: ContexteDocuments & SuiviOrientation;
  onFermer: () => void;
}

export function ApercuModule(p: Props) {
  const [orientation, setOrientation] = useState(p.orientation);
  const construire = useRef(p.construire);
  const document = useMemo(() => construire.current(orientation), [orientation]);

  const fermer = useRef(p.onFermer);
  fermer.current = p.onFermer;
  const { intercepterRetour } = p.contexte;
  useEffect(
    () =>
      intercepterRetour(() => {
        fermer.current();
        return true;
      }),
    [],
  );

  const changerOrientation = (o: Orientation) => {
    setOrientation(o);
    p.contexte.changerOrientation?.(o);
  };

  return (
    <Portail classe={p.contexte.telephone ? 'zerpal-telephone' : ''}>
      <VisualiseurA4
        document={document}
        onFermer={p.onFermer}
        onChangerOrientation={changerOrientation}
        onPartager={p.onPartager}
      />
    </Portail>
  );
}
