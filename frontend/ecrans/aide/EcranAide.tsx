// The offline help: getting started, then one tab per module drawn from its definition.

import { useState } from 'preact/hooks';
import { SUPPORT_TELEPHONE_AFFICHE } from '../../commun/constantes';
import { MODULES } from '../../modules/registre';
import type { DefinitionModule } from '../../modules/types';
import { useNavigation } from '../../services/contextes';
import { Icone } from '../../ui/Icone';
import { documentAssocie, etapeChamps, libelleOnglet } from './contenu';
import './aide.css';

const PRISE_EN_MAIN = 'prise-en-main';

function PriseEnMain() {
  return (
    <div class="zerpal-aide-cartes">
      <section class="zerpal-aide-point">
        <h3>1. Travail 100 % hors ligne et données locales</h3>
        <p>
          Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise pour saisir,
          rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.
        </p>
      </section>
      <section class="zerpal-aide-point">
        <h3>2. Sauvegardes chiffrées et sécurité</h3>
        <p>
          Dans <strong>Paramètres</strong>, exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par votre phrase secrète.
          Verrouillez votre session en un clic avec le bouton cadenas dans la barre supérieure.
        </p>
      </section>
    </div>
  );
}

function AideModule({ module, surOuvrir }: { module: DefinitionModule; surOuvrir: () => void }) {
  return (
    <section class="zerpal-aide-point zerpal-aide-module">
      <h3>Module : {module.nom}</h3>
      <p>
        Objet géré : <strong>{module.objetCentral}</strong> · Document associé : <strong>{documentAssocie(module)}</strong>.
      </p>
      <ol class="zerpal-aide-etapes">
        <li>
          Touchez le bouton carré <strong>« + »</strong> en haut à droite de la liste pour ouvrir le formulaire de création.
        </li>
        <li>{etapeChamps(module)}</li>
        <li>
          Cliquez sur <strong>Ouvrir</strong> sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp,
          afficher l'<strong>Aperçu A4</strong>, <strong>Imprimer</strong> ou <strong>Exporter en PDF</strong>.
        </li>
        <li>
          Utilisez <strong>Fiche vierge</strong> pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon, ou{' '}
          <strong>CSV</strong> pour exporter / importer vos tableaux.
        </li>
      </ol>
      <div>
        <button type="button" class="zerpal-bouton zerpal-bouton-principal zerpal-aide-ouvrir" onClick={surOuvrir}>
          <Icone nom={module.icone} />
          Ouvrir {module.nom}
        </button>
      </div>
    </section>
  );
}

export function EcranAide() {
  const { ouvrirModule, ouvrirEcran } = useNavigation();
  const [onglet, setOnglet] = useState<string>(PRISE_EN_MAIN);
  const module = MODULES.find((m) => m.id === onglet);
  const onglets = [{ id: PRISE_EN_MAIN, libelle: 'Prise en main', icone: 'aide' }, ...MODULES.map((m) => ({ id: m.id, libelle: libelleOnglet(m), icone: m.icone }))];

  return (
    <div class="zerpal-ecran" data-testid="ecran-aide">
      <section class="zerpal-card zerpal-aide" aria-labelledby="titre-aide">
        <div class="zerpal-aide-entete">
          <div>
            <h1 id="titre-aide" class="zerpal-titre-ecran">Aide interactive hors ligne — ZERPAL Lumivane Pro</h1>
            <p class="zerpal-sous-titre">
              Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : <strong>{SUPPORT_TELEPHONE_AFFICHE}</strong>
            </p>
          </div>
          <button type="button" class="zerpal-bouton zerpal-bouton-principal" onClick={() => ouvrirEcran('formation')}>
            <Icone nom="formation" />
            Ouvrir la Formation
          </button>
        </div>

        <div class="zerpal-aide-onglets" role="group" aria-label="Sujets de l'aide">
          {onglets.map((o) => (
            <button
              key={o.id}
              type="button"
              class={`zerpal-aide-onglet${o.id === onglet ? ' zerpal-aide-onglet-actif' : ''}`}
              aria-pressed={o.id === onglet}
              data-testid={`onglet-aide-${o.id}`}
              onClick={() => setOnglet(o.id)}
            >
              <Icone nom={o.icone} taille={16} />
              {o.libelle}
            </button>
          ))}
        </div>

        {module ? <AideModule module={module} surOuvrir={() => ouvrirModule(module.id)} /> : <PriseEnMain />}
      </section>
    </div>
  );
}
