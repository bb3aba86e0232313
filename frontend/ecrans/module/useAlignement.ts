// The alignment mode of the module list: its target (a header or a body cell), its scope, and the
// choices written at once into the module's table alignment preferences.

import { useState } from 'preact/hooks';
import {
  ID_ENTETE,
  alignementParDefaut,
  definirDensiteGlobale,
  definirDispositionCellule,
  definirDispositionColonne,
  dispositionResolue,
  lireAlignementsModule,
  reinitialiserAlignementsModule,
  type DispositionCellule,
  type DispositionResolue,
  type PreferencesAlignement,
} from '../../documents/alignement';
import type { Densite } from '../../documents/geometrie';
import { champParCle } from '../../modules/registre';
import type { DefinitionModule, Fiche } from '../../modules/types';
import type { Portee } from './BarreAlignement';
import type { CibleAlignement } from './TableauBureau';

export interface Alignement {
  prefs: PreferencesAlignement;
  actif: boolean;
  cible: CibleAlignement | null;
  portee: Portee;
  /** "En-tête · <label>", "Ligne <n> · <label>", or null without a listed target. */
  libelleCible: string | null;
  /** The layout in force on the target. */
  dispositionCible: DispositionResolue | null;
  basculer: () => void;
  choisirCible: (c: CibleAlignement) => void;
  choisirPortee: (p: Portee) => void;
  appliquer: (changement: DispositionCellule) => void;
  choisirMarges: (d: Densite) => void;
  reinitialiser: () => void;
  /** Back to the module's stored preferences, mode off, no target (module or mode changed). */
  recharger: () => void;
}

export function useAlignement(module: DefinitionModule, visibles: readonly Fiche[]): Alignement {
  const [prefs, setPrefs] = useState(() => lireAlignementsModule(module.id));
  const [actif, setActif] = useState(false);
  const [cible, setCible] = useState<CibleAlignement | null>(null);
  const [portee, setPortee] = useState<Portee>('cellule');

  // A target row hidden by the search is no target: nothing may change out of sight.
  const cibleVisible = cible && (cible.id === ID_ENTETE || visibles.some((f) => f.id === cible.id)) ? cible : null;

  const appliquer = (changement: DispositionCellule) => {
    if (!cibleVisible) return;
    setPrefs(
      portee === 'colonne'
        ? definirDispositionColonne(module.id, cibleVisible.cle, changement)
        : definirDispositionCellule(module.id, cibleVisible.id, cibleVisible.cle, changement),
    );
  };

  let libelleCible: string | null = null;
  if (cibleVisible) {
    const libelle = champParCle(module, cibleVisible.cle)?.libelle ?? cibleVisible.cle;
    libelleCible =
      cibleVisible.id === ID_ENTETE
        ? `En-tête · ${libelle}`
        : `Ligne ${visibles.findIndex((f) => f.id === cibleVisible.id) + 1} · ${libelle}`;
  }

  return {
    prefs,
    actif,
    cible,
    portee,
    libelleCible,
    dispositionCible: cibleVisible
      ? dispositionResolue(
          prefs,
          cibleVisible.id,
          cibleVisible.cle,
          alignementParDefaut(cibleVisible.cle, champParCle(module, cibleVisible.cle)?.type),
        )
      : null,
    basculer: () => {
      if (actif) return setActif(false);
      setActif(true);
      // Switched on without a target: the first listed record's first column, scope cell.
      if (!cible && visibles.length > 0) {
        setCible({ id: visibles[0].id, cle: module.colonnes[0] });
        setPortee('cellule');
      }
    },
    choisirCible: (c) => {
      setActif(true);
      setCible(c);
      setPortee(c.id === ID_ENTETE ? 'colonne' : 'cellule');
    },
    choisirPortee: setPortee,
    appliquer,
    choisirMarges: (d) => (cibleVisible ? appliquer({ pad: d }) : setPrefs(definirDensiteGlobale(module.id, d))),
    reinitialiser: () => setPrefs(reinitialiserAlignementsModule(module.id)),
    recharger: () => {
      setPrefs(lireAlignementsModule(module.id));
      setActif(false);
      setCible(null);
    },
  };
}
