// The synchronisation package card of the team screen: export this device's records, import
// another device's; conflicts go to the pending list, which opens the dialog.

import { useRef } from 'preact/hooks';
import { MESSAGE_PAQUET_INVALIDE, TYPE_MIME_PAQUET } from '../../security/paquets';
import { exporterPaquetSync, importerPaquetSync, lireFichierPaquet } from '../../security/paquetsSync';
import { stockageLocal } from '../../stockage';
import { useCoquille, useServices } from '../contexte';
import { Icone } from '../composants/Icone';
import { identifiantAppareil } from '../identifiantAppareil';
import { annonceSync } from './annonceSync';

export function CartePaquets(p: { occupe: boolean; executer: <T>(operation: () => Promise<T>) => Promise<T | undefined> }) {
  const c = useCoquille();
  const services = useServices();
  const choix = useRef<HTMLInputElement>(null);

  const exporter = () => p.executer(async () => {
    const r = await exporterPaquetSync(identifiantAppareil(stockageLocal()));
    annonceSync.annoncer(r.message, !r.ok);
  });

  const importer = (fichier: File | undefined) => p.executer(async () => {
    if (!fichier) return;
    let texte: string;
    try {
      texte = await lireFichierPaquet(fichier);
    } catch {
      annonceSync.annoncer(MESSAGE_PAQUET_INVALIDE, true);
      return;
    }
    const r = await importerPaquetSync(texte, c.utilisateur);
    c.signalerDonneesModifiees();
    services.conflits.ajouter(...r.conflits);
    annonceSync.annoncer(r.message, !r.ok);
  });

  return (
    <section class="zerpal-card zerpal-equipe-carte" aria-labelledby="titre-paquets">
      <h2 id="titre-paquets">
        <Icone nom="partage" />
        Paquets de synchronisation
      </h2>
      <div class="zerpal-rangee-boutons">
        <button type="button" class="zerpal-bouton" disabled={p.occupe} onClick={() => void exporter()} data-testid="bouton-exporter-paquet">
          <Icone nom="exporter" />
          Exporter paquet sync (.json)
        </button>
        <button type="button" class="zerpal-bouton" disabled={p.occupe} onClick={() => choix.current?.click()} data-testid="bouton-importer-paquet">
          <Icone nom="importer" />
          Importer paquet sync (.json)
        </button>
        <input
          ref={choix}
          type="file"
          accept={TYPE_MIME_PAQUET}
          hidden
          aria-hidden="true"
          tabIndex={-1}
          data-testid="fichier-paquet"
          onChange={(e) => {
            const champ = e.currentTarget;
            const fichier = champ.files?.[0];
            champ.value = '';
            void importer(fichier);
          }}
        />
      </div>
    </section>
  );
}
