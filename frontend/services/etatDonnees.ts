// The shell's copy of the organisation settings and of the record counts. Saves of the settings
// run one after the other, and each applies its change to the settings as they are when its turn
// comes: a visual imported while another change was being saved lands on top of that change,
// never on the copy the screen held when the file was chosen.

import { structureParDefaut, type Structure } from '../documents/structure';
import { Service } from '../commun/service';

export interface EtatDonnees {
  structure: Structure;
  /** Record counts per module id, training records left out. */
  comptesFiches: Readonly<Record<string, number>>;
}

export interface AdaptateursDonnees {
  /** Writes the settings and their journal entry, signed by `utilisateur`. */
  enregistrerStructure: (structure: Structure, utilisateur: string) => Promise<void>;
  compterFiches: () => Promise<Record<string, number>>;
}

export type ChangementStructure = Structure | ((actuelle: Structure) => Structure);

export class ServiceDonnees extends Service<EtatDonnees> {
  private file: Promise<unknown> = Promise.resolve();

  constructor(private readonly adaptateurs: AdaptateursDonnees) {
    super({ structure: structureParDefaut(), comptesFiches: {} });
  }

  /** The settings read at start, chosen in the assistant, or restored: taken as they are. */
  definirStructure(structure: Structure): void {
    this.publier({ ...this.get(), structure });
  }

  /** Saves a change of the settings; rejects with the store's error, leaving the copy unchanged. */
  modifierStructure(changement: ChangementStructure, utilisateur: string): Promise<Structure> {
    const tour = this.file.then(async () => {
      const suivante = typeof changement === 'function' ? changement(this.get().structure) : changement;
      await this.adaptateurs.enregistrerStructure(suivante, utilisateur);
      this.definirStructure(suivante);
      return suivante;
    });
    this.file = tour.catch(() => undefined);
    return tour;
  }

  definirComptes(comptesFiches: Record<string, number>): void {
    this.publier({ ...this.get(), comptesFiches });
  }

  /** Counts again; on failure the counters keep their last values (the screens report their own failures). */
  async rafraichirComptes(): Promise<void> {
    try {
      this.definirComptes(await this.adaptateurs.compterFiches());
    } catch {
      /* keep the last counts */
    }
  }
}
