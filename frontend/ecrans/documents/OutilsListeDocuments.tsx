// The list tools after "Alignement": "Aperçu" (the statement of the listed records in the A4
// viewer) and "Fiche vierge" (the blank paper form as a PDF).
import { useState } from 'preact/hooks';
import type { ContexteOutilsListe } from '../module/emplacements';
import { Icone } from '../../ui/Icone';
import { ficheViergeAvecMessage } from '../../documents/actions';
import { titreEtat } from '../../documents/modele';
import { ApercuModule, type DemandeApercu, type SuiviOrientation } from './ApercuModule';
import { documentListe, orientationVierge } from './documentsModule';
import { useTravail } from './travail';

export function OutilsListeDocuments(ctx: ContexteOutilsListe & SuiviOrientation) {
  const id = ctx.module.id;
  const [apercu, setApercu] = useState<DemandeApercu | null>(null);
  const [occupe, lancer] = useTravail(ctx.afficherMessage);

  // On phones the tools panel stays open under the viewer (the viewer lives in it) and closes
  // with it.
  const ouvrirApercu = () => {
    const fiches = [...ctx.visibles];
    const titre = titreEtat(ctx.module);
    setApercu({ orientation: ctx.orientationListe, construire: (o) => documentListe(ctx, fiches, o, titre) });
  };
  const fermerApercu = () => {
    setApercu(null);
    ctx.outilUtilise();
  };

  const ficheVierge = () => {
    const orientation = orientationVierge(ctx);
    const { module, structure } = ctx;
    ctx.outilUtilise();
    void lancer(() => ficheViergeAvecMessage(module, structure, orientation));
  };

  return (
    <>
      <button
        type="button"
        class="zerpal-bouton zerpal-bouton-outil"
        disabled={ctx.visibles.length === 0}
        data-testid={`apercu-${id}`}
        onClick={ouvrirApercu}
      >
        <Icone nom="apercu" taille={16} />
        Aperçu
      </button>
      <button
        type="button"
        class="zerpal-bouton zerpal-bouton-outil"
        disabled={occupe}
        aria-busy={occupe}
        data-testid={`fiche-vierge-${id}`}
        onClick={ficheVierge}
      >
        <Icone nom="document" taille={16} />
        Fiche vierge
      </button>
      {apercu && <ApercuModule {...apercu} contexte={ctx} onFermer={fermerApercu} />}
    </>
  );
}
