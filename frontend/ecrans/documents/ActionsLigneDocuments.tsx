// In the phone row-action sheet: "Consulter / PDF A4 interne" (the record's sheet in the A4
// viewer) and "Imprimer A4".
import { useState } from 'preact/hooks';
import type { ContexteLigne } from '../module/emplacements';
import { Icone } from '../../ui/Icone';
import { imprimerAvecMessage } from '../../documents/actions';
import { ApercuModule, type DemandeApercu, type SuiviOrientation } from './ApercuModule';
import { demandeApercuFiche } from './apercuFiche';
import { documentFiche } from './documentsModule';
import { useTravail } from './travail';

export function ActionsLigneDocuments(ctx: ContexteLigne & SuiviOrientation) {
  const [apercu, setApercu] = useState<DemandeApercu | null>(null);
  const [occupe, lancer] = useTravail(ctx.afficherMessage);

  // The action sheet stays open under the viewer (the viewer lives in it) and closes with it; a
  // back request closes both at once.
  const consulter = () => setApercu(demandeApercuFiche(ctx, ctx.fiche, ctx.orientationFiche));
  const fermerApercu = () => {
    setApercu(null);
    ctx.fermer();
  };
  // The sheet closes at once; the print dialog and then the message follow.
  const imprimer = () => {
    const modele = documentFiche(ctx, ctx.fiche, ctx.orientationFiche);
    ctx.fermer();
    void lancer(() => imprimerAvecMessage(modele));
  };

  return (
    <>
      <button type="button" class="zerpal-feuille-entree" data-testid={`action-pdf-ligne-${ctx.module.id}`} onClick={consulter}>
        <Icone nom="apercu" />
        Consulter / PDF A4 interne
      </button>
      <button type="button" class="zerpal-feuille-entree" disabled={occupe} onClick={imprimer}>
        <Icone nom="imprimer" />
        Imprimer A4
      </button>
      {apercu && <ApercuModule {...apercu} contexte={ctx} onFermer={fermerApercu} />}
    </>
  );
}
