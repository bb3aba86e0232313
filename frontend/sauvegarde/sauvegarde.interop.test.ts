// Backup files against an independent implementation (Python: hashlib's PBKDF2 and
// python3-cryptography's AES-GCM, tests/interop/sauvegarde.py): it reads a file the application
// wrote, and the application restores a file it wrote.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { base64VersOctets } from '../hote';
import { desinstallerHote, installerHoteMemoire } from '../hote/hoteMemoire';
import { baseVide } from '../stockage/aideTests';
import { enregistrerFiche, listerFiches } from '../stockage/fiches';
import { lireStructureStockee } from '../stockage/tables';
import { lireJournal } from '../stockage/journal';
import { MESSAGE_RESTAURATION_INVALIDE } from './sauvegarde';
import { exporterSauvegarde, restaurerSauvegarde } from './sauvegardeActions';

// Vitest runs from the repository's root.
const SCRIPT = resolve(process.cwd(), 'tests/interop/sauvegarde.py');
const PHRASE = ' Clé de l’été 2026 ';
const T1 = 'prestations_mariages';
const T5 = 'caisse_photographe';

let dossier = '';
beforeEach(async () => {
  await baseVide();
  dossier = mkdtempSync(join(tmpdir(), 'lvn-interop-'));
});
afterEach(() => {
  desinstallerHote();
  rmSync(dossier, { recursive: true, force: true });
});

/** Runs the Python script; the passphrase goes through the environment, never the command line. */
function python(args: string[], phrase: string): string {
  return execFileSync('python3', [SCRIPT, ...args], {
    env: { ...process.env, PHRASE_SAUVEGARDE: phrase },
    encoding: 'utf-8',
    timeout: 60_000,
  });
}

describe('backup files read and written by another implementation', () => {
  it('a file the application wrote decrypts in Python to the stored records and settings', async () => {
    const hote = installerHoteMemoire({ enregistrer_fichier_local: (a) => `/docs/${a.nomFichier}` });
    await enregistrerFiche(T1, { nom_client: 'Adélaïde Mbemba', montant_total: 650000 }, 'patron');
    await enregistrerFiche(T5, { libelle_operation: 'Acompte' }, 'patron', true);
    const structure = { nomOrganisme: 'Studio Élan', niveaux: ['Agence de Pointe-Noire'] };
    const maintenant = new Date(Date.UTC(2026, 11, 1, 2, 5, 12, 344));

    const r = await exporterSauvegarde(structure, PHRASE, { maintenant });

    expect(r).toEqual({ ok: true, message: `Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : /docs/lvn-sauvegarde-${maintenant.getTime()}.zerpal.json` });
    const [appel] = hote.appelsDe('enregistrer_fichier_local');
    expect(appel).toMatchObject({ nomFichier: `lvn-sauvegarde-${maintenant.getTime()}.zerpal.json`, ouvrirApres: false });
    const fichier = join(dossier, appel.nomFichier);
    writeFileSync(fichier, base64VersOctets(appel.contenuBase64));

    const contenu = JSON.parse(python(['dechiffrer', fichier, '-'], PHRASE)) as Record<string, unknown>;
    expect(Object.keys(contenu).slice(0, 4)).toEqual(['application', 'exporte_le', 'structure', T1]);
    expect(contenu).toMatchObject({ application: 'com.zerpal.lumivane', exporte_le: '2026-12-01T02:05:12.344Z', structure });
    // Training records too, envelopes as stored.
    expect(contenu[T1]).toEqual(await listerFiches(T1));
    expect(contenu[T5]).toEqual(await listerFiches(T5));
    expect((contenu[T5] as { est_formation: boolean }[])[0].est_formation).toBe(true);
  });

  it('a file Python wrote restores in the application', async () => {
    await enregistrerFiche(T1, { id: 'recente', nom_client: 'Créée après la sauvegarde' }, 'patron');
    const fiche = {
      id: '1b4e28ba-2fa1-41d2-883f-0016d3cca427', op_uuid: '6f1c0e2a-9f0b-4c1e-8d3a-2b5f7c9e1a04', version_enregistrement: 4,
      cree_le: '2026-11-02T09:00:00.000Z', modifie_le: '2026-11-30T17:45:10.120Z', est_exemple: false, est_formation: false,
      nom_client: 'Noëlla Ngoma', montant_total: 450000,
    };
    const contenuJson = join(dossier, 'contenu.json');
    writeFileSync(contenuJson, JSON.stringify({
      application: 'com.zerpal.lumivane', exporte_le: '2026-12-01T00:00:00.000Z',
      structure: { nomOrganisme: 'Studio Ébène' }, [T1]: [fiche], [T5]: [],
    }));
    const sortie = join(dossier, 'sauvegarde.json');
    python(['chiffrer', contenuJson, '-', sortie], PHRASE);
    const texte = readFileSync(sortie, 'utf-8');

    await expect(restaurerSauvegarde(texte, PHRASE.trim(), 'patron')).rejects.toThrow(MESSAGE_RESTAURATION_INVALIDE);
    expect((await listerFiches(T1)).map((f) => f.id)).toEqual(['recente']);

    expect(await restaurerSauvegarde(texte, PHRASE, 'patron')).toEqual({ tables: 2, lignes: 1, structure: { nomOrganisme: 'Studio Ébène' } });
    expect(await listerFiches(T1)).toEqual([fiche]);
    expect(await lireStructureStockee()).toEqual({ nomOrganisme: 'Studio Ébène' });
    expect((await lireJournal()).at(-1)).toMatchObject({ action: 'RESTAURATION_SAUVEGARDE', details: 'tables=2;lignes=1' });
  });
});
