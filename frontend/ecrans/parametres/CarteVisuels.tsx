// Visuals card: the logo, signature and stamp printed on A4 documents. Each change is saved at once.

import { useDonnees } from '../../services/contextes';
import type { ChangementStructure } from '../../services/etatDonnees';
import { Icone } from '../../ui/Icone';
import type { Annonce } from './annonce';
import { lireCommeDataUrl, MESSAGE_VISUEL_ILLISIBLE, MESSAGE_VISUEL_IMPORTE } from './visuels';

type ChampImage = 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
type ChampDrapeau = 'afficherLogo' | 'apposerSignature' | 'apposerCachet';

const LIGNES: { image: ChampImage; drapeau: ChampDrapeau; bouton: string; caseTexte: string; etroit: boolean; nom: string }[] = [
  { image: 'logoDataUrl', drapeau: 'afficherLogo', bouton: 'Importer mon logo', caseTexte: 'Afficher mon logo sur les PDF', etroit: false, nom: 'Logo' },
  { image: 'signatureDataUrl', drapeau: 'apposerSignature', bouton: 'Importer ma signature', caseTexte: 'Apposer ma signature', etroit: false, nom: 'Signature' },
  { image: 'cachetDataUrl', drapeau: 'apposerCachet', bouton: 'Importer mon cachet', caseTexte: 'Apposer mon cachet', etroit: true, nom: 'Cachet' },
];

export const MESSAGE_MANUSCRIT = 'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.';

export function CarteVisuels({ annoncer }: { annoncer: (a: Annonce) => void }) {
  const { structure, enregistrerStructure } = useDonnees();

  // Every change is applied to the settings as they are when it is saved: an image read slowly
  // must not bring back the check boxes or identity of the moment it was chosen.
  const enregistrer = async (changement: ChangementStructure, message?: string): Promise<void> => {
    const r = await enregistrerStructure(changement, message);
    annoncer({ texte: r.message, erreur: !r.ok });
  };

  const importer = async (image: ChampImage, drapeau: ChampDrapeau, champ: HTMLInputElement): Promise<void> => {
    const fichier = champ.files?.[0];
    // Cleared every time, so that choosing the same file again still triggers a change.
    champ.value = '';
    if (!fichier) return;
    let donnees: string;
    try {
      donnees = await lireCommeDataUrl(fichier);
    } catch {
      annoncer({ texte: MESSAGE_VISUEL_ILLISIBLE, erreur: true });
      return;
    }
    await enregistrer((actuelle) => ({ ...actuelle, [image]: donnees, [drapeau]: true }), MESSAGE_VISUEL_IMPORTE);
  };

  return (
    <section class="zerpal-card" id="parametres-visuels" aria-labelledby="titre-visuels" style={{ scrollMarginTop: '120px' }}>
      <h2 id="titre-visuels">
        <Icone nom="image" />
        Logo, signature et cachet client sur vos documents A4 (UNI-17)
      </h2>
      {LIGNES.map((l) => {
        const donnees = structure[l.image];
        return (
          <div class="zerpal-visuel" key={l.image}>
            <label class="zerpal-bouton zerpal-fichier">
              <Icone nom="importer" />
              {l.bouton}
              <input
                type="file"
                accept="image/png,image/jpeg,image/webp"
                data-testid={`importer-${l.image}`}
                onChange={(e) => void importer(l.image, l.drapeau, e.currentTarget)}
              />
            </label>
            <label class="zerpal-case">
              <input
                type="checkbox"
                checked={structure[l.drapeau]}
                onChange={(e) => {
                  const coche = e.currentTarget.checked;
                  void enregistrer((actuelle) => ({ ...actuelle, [l.drapeau]: coche }));
                }}
              />
              {l.caseTexte}
            </label>
            <span class={l.etroit ? 'zerpal-apercu-visuel zerpal-etroit' : 'zerpal-apercu-visuel'}>
              {donnees ? <img src={donnees} alt={`${l.nom} importé`} /> : <span class="zerpal-apercu-vide">Aucun</span>}
            </span>
          </div>
        );
      })}
      <div class="zerpal-rangee-boutons" style={{ marginTop: '14px' }}>
        <button
          type="button"
          class="zerpal-bouton"
          onClick={() => void enregistrer((actuelle) => ({ ...actuelle, apposerSignature: false, apposerCachet: false }), MESSAGE_MANUSCRIT)}
        >
          <Icone nom="crayon" />
          Retour au manuscrit
        </button>
      </div>
    </section>
  );
}
