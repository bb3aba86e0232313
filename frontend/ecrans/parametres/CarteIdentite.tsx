// Identity card: the fields printed in every document header and signature block. Edits stay
// in memory until "Enregistrer l'identité"; the values are saved as typed.

import { useState } from 'preact/hooks';
import { useDonnees } from '../../services/contextes';
import { avecPays, type Structure } from '../../documents/structure';
import { SelecteurPays } from '../../ui/SelecteurPays';
import { Icone } from '../../ui/Icone';
import type { Annonce } from './annonce';

type ChampTexte = 'nomOrganisme' | 'villeSignature' | 'signataireFonction' | 'signataireNom';

export function CarteIdentite({ annoncer }: { annoncer: (a: Annonce) => void }) {
  const { structure, enregistrerStructure } = useDonnees();
  const [formulaire, setFormulaire] = useState<Structure>(() => ({ ...structure }));
  const [enCours, setEnCours] = useState(false);

  const champ = (cle: ChampTexte, libelle: string) => (
    <div class="zerpal-groupe">
      <label class="zerpal-libelle" for={`parametres-${cle}`}>{libelle}</label>
      <input
        id={`parametres-${cle}`}
        class="zerpal-champ"
        type="text"
        value={formulaire[cle]}
        onInput={(e) => setFormulaire({ ...formulaire, [cle]: e.currentTarget.value })}
      />
    </div>
  );

  const enregistrer = async (e: Event): Promise<void> => {
    e.preventDefault();
    setEnCours(true);
    // The images and check boxes are saved by their own card: keep their stored values.
    const r = await enregistrerStructure((actuelle) => ({
      ...actuelle,
      nomOrganisme: formulaire.nomOrganisme,
      paysCode: formulaire.paysCode,
      devise: formulaire.devise,
      mentionsDroite: formulaire.mentionsDroite,
      villeSignature: formulaire.villeSignature,
      signataireFonction: formulaire.signataireFonction,
      signataireNom: formulaire.signataireNom,
    }));
    setEnCours(false);
    annoncer({ texte: r.message, erreur: !r.ok });
  };

  return (
    <section class="zerpal-card" id="parametres-identite" aria-labelledby="titre-identite" style={{ scrollMarginTop: '120px' }}>
      <h2 id="titre-identite">
        <Icone nom="structure" />
        Identité de votre entreprise et documents A4
      </h2>
      <form class="zerpal-formulaire" onSubmit={enregistrer} noValidate>
        <div class="zerpal-grille-2">
          {champ('nomOrganisme', 'Entreprise *')}
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="parametres-pays">Pays & devise</label>
            <SelecteurPays id="parametres-pays" valeur={formulaire.paysCode} surChoix={(code) => setFormulaire(avecPays(formulaire, code))} />
          </div>
          {champ('villeSignature', 'Ville signature')}
          {champ('signataireFonction', 'Fonction')}
          {champ('signataireNom', 'Signataire')}
          <div class="zerpal-groupe zerpal-pleine-largeur">
            <label class="zerpal-libelle" for="parametres-mentions">Mentions en-tête A4</label>
            <textarea
              id="parametres-mentions"
              class="zerpal-champ"
              rows={3}
              value={formulaire.mentionsDroite}
              onInput={(e) => setFormulaire({ ...formulaire, mentionsDroite: e.currentTarget.value })}
            />
          </div>
        </div>
        <div class="zerpal-rangee-boutons">
          <button type="submit" class="zerpal-bouton zerpal-bouton-principal" disabled={enCours}>
            <Icone nom="enregistrer" />
            Enregistrer l'identité
          </button>
        </div>
      </form>
    </section>
  );
}
