// Beside "Supprimer (<n>)": "Exporter PDF sélection", the statement of the selected records that
// are listed, in on-screen order.
import type { ContexteSelection } from '../module/emplacements';
import { Icone } from '../../ui/Icone';
import { exporterPdfAvecMessage } from '../../documents/actions';
import { titreSelection } from '../../documents/modele';
import { documentListe, nomExport } from './documentsModule';
import { useTravail } from './travail';

export function ActionsSelectionDocuments(ctx: ContexteSelection) {
  const [occupe, lancer] = useTravail(ctx.afficherMessage);
  const exporter = () => {
    const o = ctx.orientationListe;
    const modele = documentListe(ctx, ctx.selectionVisibles, o, titreSelection(ctx.module));
    void lancer(() => exporterPdfAvecMessage(modele, nomExport(ctx, o)));
  };
  // Records selected and then hidden by a search stay selected but are not exported.
  return (
    <button
      type="button"
      class="zerpal-bouton"
      disabled={occupe || ctx.selectionVisibles.length === 0}
      aria-busy={occupe}
      onClick={exporter}
    >
      <Icone nom="pdf-enregistrer" taille={16} />
      Exporter PDF sélection
    </button>
  );
}
