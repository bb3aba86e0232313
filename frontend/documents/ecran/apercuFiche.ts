// The viewer request for one record's sheet: its "Partager" sends the record's WhatsApp summary.
import type { ContexteDocuments } from '../../module_screen/emplacements';
import { MESSAGE_WHATSAPP } from '../../module_screen/ModuleMetier';
import type { Fiche } from '../../modules/types';
import type { Orientation } from '../geometrie';
import { ouvrirWhatsApp, recapitulatifFiche } from '../whatsapp';
import type { DemandeApercu } from './ApercuModule';
import { documentFiche } from './documentsModule';

export function demandeApercuFiche(ctx: ContexteDocuments, fiche: Fiche, orientation: Orientation): DemandeApercu {
  return {
    orientation,
    construire: (o) => documentFiche(ctx, fiche, o),
    onPartager: async () => {
      await ouvrirWhatsApp(recapitulatifFiche(ctx.module, fiche, ctx.structure.nomOrganisme ?? '', ctx.devise));
      ctx.afficherMessage(MESSAGE_WHATSAPP, 'succes');
      return MESSAGE_WHATSAPP;
    },
  };
}
