// The viewer request for one record's sheet: its "Partager" sends the record's WhatsApp summary.
import type { ContexteDocuments } from '../module/emplacements';
import type { Fiche } from '../../modules/types';
import type { Orientation } from '../../documents/geometrie';
import { partagerFicheWhatsApp } from '../../documents/whatsapp';
import type { DemandeApercu } from './ApercuModule';
import { documentFiche } from './documentsModule';

export function demandeApercuFiche(ctx: ContexteDocuments, fiche: Fiche, orientation: Orientation): DemandeApercu {
  return {
    orientation,
    construire: (o) => documentFiche(ctx, fiche, o),
    onPartager: async () => {
      const r = await partagerFicheWhatsApp(ctx.module, fiche, ctx.structure.nomOrganisme ?? '', ctx.devise);
      ctx.afficherMessage(r.message, r.ok ? 'succes' : 'erreur');
      return r.message;
    },
  };
}
