import { createHash, webcrypto } from 'node:crypto';
import { beforeAll, describe, expect, it } from 'vitest';
import { versHex } from './credentials';
import { calculerHashCourant, empreinteMotsJournal, HASH_INITIAL, motsDepuisHex, texteEmpreinte, type ChampsHaches } from './journalChaine';
import { chargerSha256Journal, sha256Texte } from './journalSha256';

const encodeur = new TextEncoder();
const parWebCrypto = async (texte: string): Promise<string> =>
  versHex(new Uint8Array(await webcrypto.subtle.digest('SHA-256', encodeur.encode(texte))));

const empreinteSha256HexJournal = (texte: string): string => versHex(sha256Texte(texte));

// Each case runs before the WebAssembly hasher is loaded (the plain-script one hashes), then after.
describe.each([
  ['the plain-script hasher, before the WebAssembly one is loaded', false],
  ['the WebAssembly hasher', true],
])('SHA-256 of the journal with %s', (_nom, charge) => {
  beforeAll(async () => {
    if (charge) await chargerSha256Journal();
  });

  // The published vectors (FIPS 180-4 examples and the NIST one-million-"a" message).
  const vecteurs: Array<[string, string]> = [
    ['', 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
    ['abc', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
    ['abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq', '248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1'],
    [
      'abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu',
      'cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1',
    ],
    ['a'.repeat(1_000_000), 'cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0'],
  ];
  it.each(vecteurs.map(([t, h]) => [t.length > 120 ? `${t.length} × "a"` : `"${t}"`, t, h]))(
    'gives the published digest of %s',
    (_nom, texte, attendu) => {
      expect(empreinteSha256HexJournal(texte)).toBe(attendu);
    },
  );

  // Padding lands in the same block or spills into the next one around 55, 56 and 64 bytes.
  const longueurs = [0, 1, 54, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 178, 1000, 4097];
  it.each(longueurs)('equals Web Crypto on %i bytes, over block boundaries and several blocks', async (n) => {
    const texte = Array.from({ length: n }, (_, i) => String.fromCharCode(32 + ((i * 7) % 95))).join('');
    expect(empreinteSha256HexJournal(texte)).toBe(await parWebCrypto(texte));
  });

  const nonAscii = ['Réservé — Acompte reçu', 'Kimbembé & Aïcha ×30', '€'.repeat(19), '😀'.repeat(14), 'é'.repeat(28), 'a\ud800b', 'Studio | Lumière'];
  it.each(nonAscii)('equals Web Crypto on the UTF-8 bytes of "%s"', async (texte) => {
    expect(empreinteSha256HexJournal(texte)).toBe(await parWebCrypto(texte));
    expect(empreinteSha256HexJournal(texte)).toBe(createHash('sha256').update(texte, 'utf8').digest('hex'));
  });

  it('gives each text its own digest when texts of different lengths follow one another', async () => {
    // The buffer is reused: a short text after a long one must not see the long one's bytes.
    const textes = ['x'.repeat(300), 'y', 'Grâce'.repeat(40), '', 'z'.repeat(56)];
    for (const t of textes) expect(empreinteSha256HexJournal(t)).toBe(await parWebCrypto(t));
  });

  it('chains journal entries as before: a real entry text hashes as with Web Crypto', async () => {
    const champs = {
      hash_precedent: HASH_INITIAL,
      horodatage: '2026-12-01T08:00:00.000Z',
      utilisateur: 'banc-volume',
      action: 'CREATION',
      cible: 'prestations_mariages:0f8fad5b-d9cb-469f-a165-70867728950e',
      details: 'version=1',
    };
    expect(calculerHashCourant(champs)).toBe(await parWebCrypto(texteEmpreinte(champs)));
  });
});

describe('digests kept as words', () => {
  const enMots = (hex: string): number[] => Array.from({ length: 8 }, (_, m) => parseInt(hex.slice(m * 8, m * 8 + 8), 16) | 0);

  const champs = (cible: unknown, details: unknown) =>
    ({ hash_precedent: HASH_INITIAL, horodatage: '2026-12-01T08:00:00.000Z', utilisateur: 'patron', action: 'CREATION', cible, details }) as ChampsHaches;
  // Fields written one by one into the digest input must give the bytes of the joined text.
  it.each([
    ['ASCII fields', 'prestations_mariages:0f8fad5b', 'version=1'],
    ['accents and a dash', 'Réservé — Acompte reçu', 'Kimbembé & Aïcha ×30'],
    ['a bar inside a value', 'Studio | Lumière', '|'],
    ['emoji, then ASCII after them', '😀x😀', 'a'.repeat(300)],
    ['lone surrogates at the ends of fields', '\ud800', '\udc00b'],
    ['empty fields', '', ''],
    ['a number and a missing value, as the join writes them', 42, undefined],
    ['nothing at all', null, null],
  ])('are the words of the entry\'s hexadecimal digest with %s', (_nom, cible, details) => {
    const e = champs(cible, details);
    const sortie = new Int32Array(12).fill(7);
    empreinteMotsJournal(e, sortie, 2);
    expect([...sortie]).toEqual([7, 7, ...enMots(calculerHashCourant(e)), 7, 7]);
  });

  it('read back from 64 lower-case hexadecimal digits', () => {
    const hex = createHash('sha256').update('abc').digest('hex');
    const sortie = new Int32Array(8);
    expect(motsDepuisHex(hex, sortie, 0)).toBe(true);
    expect([...sortie]).toEqual(enMots(hex));
    expect(motsDepuisHex(HASH_INITIAL, sortie, 0)).toBe(true);
    expect([...sortie]).toEqual(new Array(8).fill(0));
  });

  // Such a value can equal no digest: reading it as one would let a damaged entry pass.
  it.each([
    ['capitals', 'BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD'],
    ['63 digits', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015a'],
    ['65 digits', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015add'],
    ['a letter past f', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ag'],
    ['a space', ' a7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
    ['a number', 42],
    ['nothing', undefined],
  ])('refused when it holds %s', (_nom, valeur) => {
    expect(motsDepuisHex(valeur, new Int32Array(8), 0)).toBe(false);
  });
});
