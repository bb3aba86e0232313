// The sheet's document actions after its orientation selector: "Aperçu", "Imprimer" and the main
// button "Exporter PDF", which on phones reads "PDF interne" and opens the viewer instead of
// writing a file.
import { useState } from 'preact/hooks';
import type { ContexteFiche } from '../module/emplacements';
import { Icone } from '../../ui/Icone';
import { exporterPdfAvecMessage, imprimerAvecMessage } from '../../documents/actions';
import { ApercuModule, type DemandeApercu, type SuiviOrientation } from './ApercuModule';
import { demandeApercuFiche } from './apercuFiche';
import { documentFiche, nomExport } from './documentsModule';
import { useTravail } from './travail';
import './ecran.css';

export function ActionsFicheDocuments(ctx: ContexteFiche & SuiviOrientation) {
  const id = ctx.module.id;
  const [apercu, setApercu] = useState<DemandeApercu | null>(null);
  const [occupe, lancer] = useTravail(ctx.afficherMessage);

  const ouvrirApercu = () => setApercu(demandeApercuFiche(ctx, ctx.fiche, ctx.orientationFiche));
  const imprimer = () => void lancer(() => imprimerAvecMessage(documentFiche(ctx, ctx.fiche, ctx.orientationFiche)));
  const exporter = () => {
    const o = ctx.orientationFiche;
    void lancer(() => exporterPdfAvecMessage(documentFiche(ctx, ctx.fiche, o), nomExport(ctx, o)));
  };

  return (
    <div
      class={ctx.telephone ? 'zerpal-actions-documents zerpal-actions-documents-telephone' : 'zerpal-actions-documents'}
      role="group"
      aria-label="Documents A4"
    >
      <button type="button" class="zerpal-bouton" onClick={ouvrirApercu}>
        <Icone nom="apercu" taille={16} />
        Aperçu
      </button>
      <button type="button" class="zerpal-bouton" disabled={occupe} data-testid={`imprimer-${id}`} onClick={imprimer}>
        <Icone nom="imprimer" taille={16} />
        Imprimer
      </button>
      <button
        type="button"
        class="zerpal-bouton zerpal-bouton-principal"
        disabled={occupe}
        aria-busy={occupe}
        data-testid={`pdf-${id}`}
        onClick={ctx.telephone ? ouvrirApercu : exporter}
      >
        <Icone nom="pdf-enregistrer" taille={16} />
        {ctx.telephone ? 'PDF interne' : 'Exporter PDF'}
      </button>
      {apercu && <ApercuModule {...apercu} contexte={ctx} onFermer={() => setApercu(null)} />}
    </div>
  );
}
