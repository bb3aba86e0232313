import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { desinstallerHote, installerHoteMemoire } from '../hote/hoteMemoire';
import { baseVide } from '../stockage/aideTests';
import { enregistrerFiche, listerFiches } from '../stockage/fiches';
import { lireStructureStockee } from '../stockage/tables';
import { lireJournal } from '../stockage/journal';
import { chiffrerSauvegarde, MESSAGE_RESTAURATION_INVALIDE, serialiserEnveloppe } from './sauvegarde';
import { exporterSauvegarde, messageRestauration, restaurerSauvegarde } from './sauvegardeActions';

const PHRASE = 'atelier-2026';
const T1 = 'prestations_mariages';
const T2 = 'forfaits_albums_photo';

beforeEach(baseVide);
afterEach(desinstallerHote);

describe('export', () => {
  it('reports a failed save with the save’s own text alone', async () => {
    installerHoteMemoire({
      enregistrer_fichier_local: () => {
        throw new Error('disque plein');
      },
    });
    expect(await exporterSauvegarde({}, PHRASE)).toEqual({ ok: false, message: "Échec d'enregistrement Windows : disque plein" });
  });

  it('says every step while it works', async () => {
    installerHoteMemoire({ enregistrer_fichier_local: () => '/docs/f.json' });
    const etapes: string[] = [];
    await exporterSauvegarde({}, PHRASE, { suivre: (e) => void etapes.push(e) });
    expect(etapes).toEqual(['lecture', 'derivation', 'chiffrement', 'fichier', 'ecriture']);
  });
});

describe('restore', () => {
  async function fichier(contenu: Record<string, unknown>): Promise<string> {
    return serialiserEnveloppe(await chiffrerSauvegarde({ application: 'x', exporte_le: '', structure: undefined, ...contenu }, PHRASE));
  }

  // The failure: a readable backup whose second table holds a record without id used to empty and
  // refill the first table before the store refused the second.
  it('refuses content of the wrong shape before writing anything', async () => {
    await enregistrerFiche(T1, { id: 'a' }, 'patron');
    const journal = await lireJournal();
    const texte = await fichier({ [T1]: [{ id: 'n1' }], [T2]: [{ id: 'n2' }, { nom: 'sans id' }], structure: { nomOrganisme: 'Autre' } });
    await expect(restaurerSauvegarde(texte, PHRASE, 'patron')).rejects.toThrow(MESSAGE_RESTAURATION_INVALIDE);
    expect((await listerFiches(T1)).map((f) => f.id)).toEqual(['a']);
    expect(await lireStructureStockee()).toBeUndefined();
    expect(await lireJournal()).toEqual(journal);
  });

  it('leaves a table the backup lacks, empties one it lists empty, and counts what it wrote', async () => {
    await enregistrerFiche(T1, { id: 'a' }, 'patron');
    await enregistrerFiche(T2, { id: 'b' }, 'patron');
    const texte = await fichier({ [T1]: [], caisse_photographe: [{ id: 'c1' }, { id: 'c2' }] });
    const r = await restaurerSauvegarde(texte, PHRASE, 'patron');
    expect(messageRestauration(r)).toBe('Sauvegarde restaurée : 2 module(s), 2 fiche(s).');
    expect(await listerFiches(T1)).toEqual([]);
    expect((await listerFiches(T2)).map((f) => f.id)).toEqual(['b']);
  });

  it('round-trips the stored records through an exported file', async () => {
    const hote = installerHoteMemoire({ enregistrer_fichier_local: () => '/docs/f.json' });
    await enregistrerFiche(T1, { id: 'a', nom_client: 'Zoé' }, 'patron');
    await enregistrerFiche(T2, { id: 'f' }, 'patron', true);
    const avant = { [T1]: await listerFiches(T1), [T2]: await listerFiches(T2) };
    await exporterSauvegarde({ nomOrganisme: 'Studio' }, PHRASE);
    const texte = new TextDecoder().decode(Buffer.from(hote.appelsDe('enregistrer_fichier_local')[0].contenuBase64, 'base64'));
    await enregistrerFiche(T1, { id: 'a', nom_client: 'Changé' }, 'patron');
    await enregistrerFiche(T1, { id: 'nouvelle' }, 'patron');
    expect(await restaurerSauvegarde(texte, PHRASE, 'patron')).toEqual({ tables: 5, lignes: 2, structure: { nomOrganisme: 'Studio' } });
    expect({ [T1]: await listerFiches(T1), [T2]: await listerFiches(T2) }).toEqual(avant);
  });
});
