// Orientation card: the remembered orientation of each kind of document, and the recommended values.

import { useState } from 'preact/hooks';
import { SelecteurOrientation } from '../../ui/SelecteurOrientation';
import type { Orientation } from '../../documents/geometrie';
import { enregistrerOrientation, lireOrientations, retablirOrientations, type TypeDocument } from '../../documents/orientation';
import { Icone } from '../../ui/Icone';
import type { Annonce } from './annonce';

const LIGNES: { type: TypeDocument; libelle: string; message: string }[] = [
  { type: 'fiche', libelle: 'Fiches individuelles', message: 'Orientation des fiches individuelles enregistrée : ' },
  { type: 'liste', libelle: 'États récapitulatifs & tableaux', message: 'Orientation des états récapitulatifs enregistrée : ' },
  { type: 'vierge', libelle: 'Fiches vierges terrain (PDF)', message: 'Orientation des fiches vierges enregistrée : ' },
];

const nomOrientation = (o: Orientation): string => (o === 'landscape' ? 'Paysage.' : 'Portrait.');

export function CarteOrientation({ annoncer }: { annoncer: (a: Annonce) => void }) {
  // Read when the screen opens (the screen is mounted afresh at every visit).
  const [orientations, setOrientations] = useState(() => lireOrientations());

  return (
    <section class="zerpal-card" id="parametres-orientation" aria-labelledby="titre-orientation" style={{ scrollMarginTop: '120px' }}>
      <h2 id="titre-orientation">
        <Icone nom="document" />
        Orientation par défaut des impressions et exports PDF
      </h2>
      <p class="zerpal-texte-doux" style={{ margin: '0 0 6px', fontSize: '0.9rem' }}>
        Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. Vous pouvez aussi la modifier à tout moment juste avant d'imprimer ou d'exporter.
      </p>
      {LIGNES.map((l) => (
        <div class="zerpal-ligne-orientation" key={l.type}>
          <span class="zerpal-libelle">{l.libelle}</span>
          <SelecteurOrientation
            valeur={orientations[l.type]}
            type={l.type}
            complet
            avecTexte={false}
            libelle={l.libelle}
            testid={`orientation-${l.type}`}
            onChange={(o) => {
              setOrientations(enregistrerOrientation(l.type, o));
              annoncer({ texte: l.message + nomOrientation(o) });
            }}
          />
        </div>
      ))}
      <div class="zerpal-rangee-boutons" style={{ marginTop: '14px' }}>
        <button
          type="button"
          class="zerpal-bouton"
          onClick={() => {
            setOrientations(retablirOrientations());
            annoncer({ texte: 'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).' });
          }}
        >
          <Icone nom="retablir" />
          Rétablir les recommandations (Portrait / Paysage)
        </button>
      </div>
    </section>
  );
}
