import { createCipheriv, pbkdf2Sync } from 'node:crypto';
import { describe, expect, it, vi } from 'vitest';
import { fournisseurWebCrypto, type FournisseurCrypto } from '../securite/credentials';
import {
  chiffrerSauvegarde,
  construireContenu,
  dechiffrerSauvegarde,
  lireEnveloppe,
  lireEnveloppeOctets,
  lireFichierSauvegarde,
  MESSAGE_PHRASE_TROP_COURTE,
  MESSAGE_RESTAURATION_INVALIDE,
  nomFichierSauvegarde,
  octetsEnveloppe,
  serialiserEnveloppe,
  verifierContenu,
  type EnveloppeSauvegarde,
} from './sauvegarde';
import { lireEnveloppeRapide } from './lectureEnveloppe';

const PHRASE = 'phrase sûre ';
const T1 = 'prestations_mariages';

/** The page's derivation, with the iteration counts it was asked for. */
function fournisseurEspion(): FournisseurCrypto & { iterations: number[] } {
  const reel = fournisseurWebCrypto(crypto.subtle);
  const iterations: number[] = [];
  return {
    ...reel,
    iterations,
    pbkdf2Sha256(secret, sel, n, octets) {
      iterations.push(n);
      return reel.pbkdf2Sha256(secret, sel, n, octets);
    },
  };
}

const contenu = construireContenu(
  { nomOrganisme: 'Studio Élan' },
  { [T1]: [{ id: 'a', op_uuid: 'op-a', version_enregistrement: 3, est_formation: true, nom_client: 'Zoé' }] },
  new Date(Date.UTC(2026, 11, 1, 2, 5, 12, 344)),
);

/** An envelope written by Node's own crypto: another implementation than the page's. */
function enveloppeNode(clair: string, phrase: string, iterations: number | undefined): Record<string, unknown> {
  const sel = Buffer.alloc(16, 7);
  const iv = Buffer.alloc(12, 9);
  const cle = pbkdf2Sync(Buffer.from(phrase, 'utf8'), sel, iterations ?? 600_000, 32, 'sha256');
  const c = createCipheriv('aes-256-gcm', cle, iv);
  const donnees = Buffer.concat([c.update(clair, 'utf8'), c.final(), c.getAuthTag()]);
  const env: Record<string, unknown> = { version: 1, sel: [...sel], iv: [...iv], donnees: [...donnees] };
  if (iterations !== undefined) env.iterations = iterations;
  return env;
}

describe('content and file', () => {
  it('keeps its keys in order and every module table, empty ones included', () => {
    expect(Object.keys(contenu)).toEqual([
      'application', 'exporte_le', 'structure',
      'prestations_mariages', 'forfaits_albums_photo', 'materiel_photo_lumiere', 'clients_equipe_photo', 'caisse_photographe',
    ]);
    expect(contenu.application).toBe('com.zerpal.lumivane');
    expect(contenu.exporte_le).toBe('2026-12-01T02:05:12.344Z');
    expect(nomFichierSauvegarde(1796090699601)).toBe('lvn-sauvegarde-1796090699601.zerpal.json');
  });

  it('round-trips every record unchanged, in an envelope of the documented shape', async () => {
    const env = await chiffrerSauvegarde(contenu, PHRASE);
    expect(Object.keys(env)).toEqual(['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);
    expect(env).toMatchObject({ version: 1, algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations: 600000 });
    expect([env.sel.length, env.iv.length]).toEqual([16, 12]);
    // Ciphertext of the compact JSON text plus the 16-byte tag.
    expect(env.donnees.length).toBe(new TextEncoder().encode(JSON.stringify(contenu)).length + 16);
    const texte = serialiserEnveloppe(env);
    expect(texte.startsWith('{\n  "version": 1,\n  "algorithme": "AES-256-GCM",')).toBe(true);
    expect(texte).toContain(`"sel": [\n    ${env.sel[0]},\n    ${env.sel[1]},`);
    expect(await dechiffrerSauvegarde(lireEnveloppe(texte), PHRASE)).toEqual(contenu);
    // The file's bytes are written directly, without building the text: they must be its UTF-8.
    expect(new TextDecoder().decode(octetsEnveloppe(env))).toBe(texte);
    const bord = { ...env, sel: [0], iv: [255, 0], donnees: Array.from({ length: 300 }, (_, i) => (i * 89) % 256) };
    expect(new TextDecoder().decode(octetsEnveloppe(bord))).toBe(serialiserEnveloppe(bord));
  });
});

describe('passphrase', () => {
  it.each([
    ['5 characters', 'abcde', false],
    ['6 characters', 'abcdef', true],
    ['6 spaces, kept as typed', '      ', true],
  ])('%s', async (_nom, phrase, accepte) => {
    const f = fournisseurEspion();
    const essai = chiffrerSauvegarde(contenu, phrase, { fournisseur: f });
    if (accepte) {
      await expect(dechiffrerSauvegarde(await essai, phrase)).resolves.toEqual(contenu);
    } else {
      await expect(essai).rejects.toThrow(MESSAGE_PHRASE_TROP_COURTE);
      // Refused before any work.
      expect(f.iterations).toEqual([]);
    }
  });

  it('is not trimmed: a trailing space makes another key', async () => {
    const env = await chiffrerSauvegarde(contenu, PHRASE);
    await expect(dechiffrerSauvegarde(env, PHRASE.trim())).rejects.toThrow(MESSAGE_RESTAURATION_INVALIDE);
  });
});

describe('iterations named by the file', () => {
  it.each([
    ['missing', undefined, 600_000],
    ['0', 0, 600_000],
    ['another positive count', 1000, 1000],
  ])('%s → %s', async (_nom, iterations, attendu) => {
    const f = fournisseurEspion();
    const env = enveloppeNode(JSON.stringify({ application: 'x', [T1]: [] }), PHRASE, iterations === 0 ? undefined : iterations);
    if (iterations === 0) env.iterations = 0;
    expect(await dechiffrerSauvegarde(env, PHRASE, { fournisseur: f })).toEqual({ application: 'x', [T1]: [] });
    expect(f.iterations).toEqual([attendu]);
  });

  it.each([[-5], [1.5], ['600000'], [1e12]])('%s is refused without deriving', async (iterations) => {
    const f = fournisseurEspion();
    const env = { ...enveloppeNode('{}', PHRASE, 1000), iterations };
    await expect(dechiffrerSauvegarde(env, PHRASE, { fournisseur: f })).rejects.toThrow(MESSAGE_RESTAURATION_INVALIDE);
    expect(f.iterations).toEqual([]);
  });
});

describe('a damaged or foreign file is refused with the restore message', () => {
  const flip = (t: number[], i: number): number[] => t.map((o, j) => (j === i ? o ^ 1 : o));
  const alterations: [string, (e: EnveloppeSauvegarde) => unknown][] = [
    ['wrong passphrase', (e) => e],
    ['one salt bit', (e) => ({ ...e, sel: flip(e.sel, 0) })],
    ['one iv bit', (e) => ({ ...e, iv: flip(e.iv, 11) })],
    ['one ciphertext bit', (e) => ({ ...e, donnees: flip(e.donnees, 0) })],
    ['one tag bit', (e) => ({ ...e, donnees: flip(e.donnees, e.donnees.length - 1) })],
    ['ciphertext cut short', (e) => ({ ...e, donnees: e.donnees.slice(0, 10) })],
    ['bytes above 255', (e) => ({ ...e, iv: e.iv.map(() => 256) })],
    ['bytes as text', (e) => ({ ...e, sel: e.sel.map(String) })],
    ['bytes as fractions', (e) => ({ ...e, donnees: e.donnees.map((o) => o + 0.5) })],
    ['no salt', (e) => ({ ...e, sel: undefined })],
    ['an array, not an object', (e) => [e]],
    ['null', () => null],
  ];
  it.each(alterations)('%s', async (nom, alterer) => {
    const env = await chiffrerSauvegarde(contenu, PHRASE);
    const phrase = nom === 'wrong passphrase' ? 'autre phrase' : PHRASE;
    await expect(dechiffrerSauvegarde(alterer(env), phrase)).rejects.toThrow(MESSAGE_RESTAURATION_INVALIDE);
  });

  it.each([['not JSON', 'pas du json'], ['a JSON list', '[1,2]'], ['a JSON number', '12'], ['empty', '']])('file text %s', (_nom, texte) => {
    expect(() => lireEnveloppe(texte)).toThrow(MESSAGE_RESTAURATION_INVALIDE);
  });

  it.each([
    ['a list', []],
    ['a table of numbers', { [T1]: [1, 2] }],
    ['a record without id', { [T1]: [{ nom: 'x' }] }],
    ['a record with a numeric id', { [T1]: [{ id: 4 }] }],
  ])('decrypted content that is %s', (_nom, c) => {
    expect(() => verifierContenu(c)).toThrow(MESSAGE_RESTAURATION_INVALIDE);
  });

  it('accepts content whose tables are missing or are not lists (they are skipped)', () => {
    expect(verifierContenu({ [T1]: 'rien', structure: 3 })).toEqual({ [T1]: 'rien', structure: 3 });
  });
});

describe('the chosen file', () => {
  it('is refused by its size before it is read', async () => {
    const arrayBuffer = vi.fn(async () => new TextEncoder().encode('{}').buffer);
    await expect(lireFichierSauvegarde({ size: 2 * 1024 ** 3, arrayBuffer })).rejects.toThrow(MESSAGE_RESTAURATION_INVALIDE);
    expect(arrayBuffer).not.toHaveBeenCalled();
    expect(new TextDecoder().decode(await lireFichierSauvegarde({ size: 2, arrayBuffer }))).toBe('{}');
  });

  it('that cannot be read gives the restore message', async () => {
    await expect(lireFichierSauvegarde({ size: 2, arrayBuffer: () => Promise.reject(new Error('EIO')) })).rejects.toThrow(
      MESSAGE_RESTAURATION_INVALIDE,
    );
  });
});

describe("the file's bytes read as an envelope", () => {
  /** Typed arrays as plain lists, to compare with what JSON itself reads. */
  const enListes = (o: Record<string, unknown>): Record<string, unknown> =>
    Object.fromEntries(Object.entries(o).map(([k, v]) => [k, v instanceof Uint8Array ? [...v] : v]));
  const octetsDe = (t: string): Uint8Array => new TextEncoder().encode(t);

  it('reads the file the application writes straight from its bytes, and decrypts it', async () => {
    const env = await chiffrerSauvegarde(contenu, PHRASE);
    const fichier = octetsEnveloppe(env);
    const lu = lireEnveloppeRapide(fichier);
    expect(lu?.donnees).toBeInstanceOf(Uint8Array);
    expect(enListes(lu ?? {})).toEqual(JSON.parse(serialiserEnveloppe(env)));
    expect(await dechiffrerSauvegarde(lireEnveloppeOctets(fichier), PHRASE)).toEqual(contenu);
  });

  // Every text is read as JSON.parse reads it, whether the quick reader takes it or gives up.
  it.each([
    ['compact', '{"version":1,"iterations":600000,"sel":[0,1,255],"iv":[],"x":null,"y":true,"z":-1.5e3}', true],
    ['spaced, CRLF', '{ "sel" : [ 1 ,\r\n\t2 ] , "kdf" : "PBKDF2-SHA-256" }', true],
    ['an empty object', ' {} ', true],
    ['a repeated key keeps the last', '{"sel":[1],"sel":[2,3]}', true],
    ['a byte of 256', '{"sel":[256]}', false],
    ['a fraction', '{"sel":[1.5]}', false],
    ['an exponent', '{"sel":[1e2]}', false],
    ['a negative byte', '{"sel":[-1]}', false],
    ['texts in the array', '{"sel":["1"]}', false],
    ['a nested object', '{"structure":{"a":1}}', false],
    ['an escape', '{"kdf":"a\\u00e9"}', false],
    ['a non-ASCII text', '{"kdf":"é"}', false],
    ['a __proto__ key', '{"__proto__":[1]}', false],
  ])('%s', (_nom, texte, rapide) => {
    expect(lireEnveloppeRapide(octetsDe(texte)) !== null).toBe(rapide);
    expect(enListes(lireEnveloppeOctets(octetsDe(texte)))).toEqual(JSON.parse(texte));
  });

  it.each([
    ['cut short', '{"sel":[1,2'],
    ['trailing text', '{"sel":[1]} x'],
    ['a trailing comma', '{"sel":[1,]}'],
    ['a leading zero', '{"sel":[07]}'],
    ['a list', '[1,2]'],
    ['not UTF-8', '\u00ff'],
    ['empty', ''],
  ])('refuses a file %s', (_nom, texte) => {
    const octets = _nom === 'not UTF-8' ? new Uint8Array([0x7b, 0xff, 0x7d]) : octetsDe(texte);
    expect(() => lireEnveloppeOctets(octets)).toThrow(MESSAGE_RESTAURATION_INVALIDE);
  });
});
