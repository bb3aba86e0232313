// The host commands the front end calls and the ones the desktop host registers are the same
// set: a name on one side only is a call that always fails, or a command nobody can reach.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { NomCommande } from './commandes';

// Every key of the typed table, no more, no fewer: tsc refuses this object otherwise.
const NOMS_TYPES: Record<NomCommande, true> = {
  enregistrer_fichier_local: true,
  ouvrir_url_externe: true,
  demarrer_serveur_wifi: true,
  arreter_serveur_wifi: true,
  etat_serveur_wifi: true,
  maj_snapshot_wifi: true,
  tirer_mutations_wifi: true,
  acquitter_mutations_wifi: true,
  revoquer_session_wifi: true,
  etat_pare_feu: true,
};

/** The names the host's sources register (`registre.enregistrer("nom", …)`), in every .cpp under src/. */
function nomsEnregistresParLHote(): string[] {
  const racine = join(__dirname, '..', '..', 'src');
  const noms: string[] = [];
  for (const fichier of readdirSync(racine, { recursive: true, encoding: 'utf8' })) {
    if (!fichier.endsWith('.cpp')) continue;
    const texte = readFileSync(join(racine, fichier), 'utf8');
    for (const m of texte.matchAll(/\.enregistrer\(\s*"([^"]+)"/g)) noms.push(m[1]);
  }
  return noms;
}

describe('host commands', () => {
  it('are the same set in the typed table and in the host registration, each registered once', () => {
    const enregistres = nomsEnregistresParLHote();
    expect(new Set(enregistres).size).toBe(enregistres.length);
    expect([...enregistres].sort()).toEqual(Object.keys(NOMS_TYPES).sort());
  });
});
