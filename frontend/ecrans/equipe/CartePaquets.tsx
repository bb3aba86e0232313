// The synchronisation package card of the team screen: export this device's records, import
// another device's. An import first says what it will do and waits for the user's word; its
// conflicts then go to the pending list, which opens the dialog.

import { useRef, useState } from 'preact/hooks';
import { AVERTISSEMENT_PAQUET, MESSAGE_PAQUET_INVALIDE, PaquetRefuse, TYPE_MIME_PAQUET } from '../../equipe/paquets';
import {
  appliquerImportPaquet, exporterPaquetSync, lireFichierPaquet, preparerImportPaquet, type PlanImport,
} from '../../equipe/paquetsSync';
import { stockageLocal } from '../../commun/stockageLocal';
import { useDonnees, useServices, useSession } from '../../services/contextes';
import { Icone } from '../../ui/Icone';
import { identifiantAppareil } from '../../commun/identifiantAppareil';
import { annonceSync } from './annonceSync';

export function CartePaquets(p: { occupe: boolean; executer: <T>(operation: () => Promise<T>) => Promise<T | undefined> }) {
  const { utilisateur } = useSession();
  const { signalerDonneesModifiees } = useDonnees();
  const services = useServices();
  const choix = useRef<HTMLInputElement>(null);
  const [plan, setPlan] = useState<PlanImport | null>(null);

  const exporter = () => p.executer(async () => {
    const r = await exporterPaquetSync(identifiantAppareil(stockageLocal()));
    annonceSync.annoncer(r.message, !r.ok);
  });

  const preparer = (fichier: File | undefined) => p.executer(async () => {
    if (!fichier) return;
    setPlan(null);
    try {
      setPlan(await preparerImportPaquet(await lireFichierPaquet(fichier)));
    } catch (err) {
      annonceSync.annoncer(err instanceof PaquetRefuse ? err.message : MESSAGE_PAQUET_INVALIDE, true);
    }
  });

  const appliquer = () => p.executer(async () => {
    if (!plan) return;
    setPlan(null);
    const r = await appliquerImportPaquet(plan, utilisateur);
    signalerDonneesModifiees();
    services.conflits.ajouter(...r.conflits);
    annonceSync.annoncer(r.message, !r.ok);
  });

  return (
    <section class="zerpal-card zerpal-equipe-carte" aria-labelledby="titre-paquets">
      <h2 id="titre-paquets">
        <Icone nom="partage" />
        Paquets de synchronisation
      </h2>
      <p class="zerpal-equipe-aide">{AVERTISSEMENT_PAQUET}</p>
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
            void preparer(fichier);
          }}
        />
      </div>
      {plan && (
        <div class="zerpal-message zerpal-equipe-apercu-paquet" role="alert" data-testid="apercu-import-paquet">
          <Icone nom="alerte" />
          <div>
            <p>{plan.message}</p>
            <div class="zerpal-rangee-boutons">
              <button type="button" class="zerpal-bouton zerpal-bouton-principal" disabled={p.occupe} onClick={() => void appliquer()} data-testid="confirmer-import-paquet">
                Appliquer le paquet
              </button>
              <button type="button" class="zerpal-bouton" disabled={p.occupe} onClick={() => setPlan(null)}>
                Annuler
              </button>
            </div>
          </div>
        </div>
      )}
    </section>
  );
}
