import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  deriverEmpreinte,
  empreinteSha256Hex,
  empreinteSha256HexImmediate,
  estMotDePasseValide,
  estPinValide,
  filtrerSaisiePin,
  fournisseurNoble,
  fournisseurParDefaut,
  fournisseurSecours,
  fournisseurWebCrypto,
  genererCodeInvitation,
  genererSelHex,
  identifiantCorrespond,
  normaliserIdentifiant,
  verifierSecret,
} from './credentials';
import { pbkdf2Sha256Avec } from './pbkdf2Sha256';
import { boucleWasm } from './pbkdf2Wasm';
import { nouvelUuid, uuidDepuisOctets, uuidParOctetsAleatoires } from '../commun/uuid';

afterEach(() => vi.restoreAllMocks());

const webCrypto = fournisseurWebCrypto(globalThis.crypto.subtle);
const fournisseurs = [webCrypto, fournisseurSecours, fournisseurNoble];
const hexAscii = (t: string) => Buffer.from(t, 'utf8').toString('hex');

describe('PBKDF2-HMAC-SHA-256 against published vectors (first 32 bytes)', () => {
  // "password"/"salt" vectors widely published for SHA-256; "Password"/"NaCl" and
  // "passwd"/"salt" from RFC 7914 §11 (64-byte outputs: the first block is the first 32 bytes).
  const vecteurs: Array<[string, string, number, string]> = [
    ['password', 'salt', 1, '120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b'],
    ['password', 'salt', 2, 'ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43'],
    ['password', 'salt', 4096, 'c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a'],
    ['passwd', 'salt', 1, '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc'],
    ['Password', 'NaCl', 80000, '4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56'],
  ];
  for (const f of fournisseurs) {
    it.each(vecteurs)(`${f.nom}: %s / %s / %i`, async (secret, sel, iterations, attendu) => {
      expect(await deriverEmpreinte(secret, hexAscii(sel), iterations, f)).toBe(attendu);
    });
  }
});

describe('Web Crypto and the fallback agree at 600 000 iterations', () => {
  const cas: Array<[string, string]> = [
    ['012345', '00112233445566778899aabbccddeeff'],
    ['Mot dé passe 😀 ', 'FFEEDDCCBBAA99887766554433221100'],
  ];
  it.each(cas)('%s', async (secret, sel) => {
    const [a, b] = await Promise.all([
      deriverEmpreinte(secret, sel, undefined, webCrypto),
      deriverEmpreinte(secret, sel, undefined, fournisseurSecours),
    ]);
    expect(a).toMatch(/^[0-9a-f]{64}$/);
    expect(b).toBe(a);
  });
});

describe('the fallback of pages without Web Crypto', () => {
  it('is the default when `crypto.subtle` is missing', () => {
    vi.spyOn(globalThis.crypto, 'subtle', 'get').mockReturnValue(undefined as unknown as SubtleCrypto);
    expect(fournisseurParDefaut().nom).toBe('secours');
  });

  it('the WebAssembly loop and the script loop agree with Web Crypto', async () => {
    const boucle = await boucleWasm();
    expect(boucle).not.toBeNull();
    const s = new TextEncoder().encode('482913');
    const sel = new TextEncoder().encode('sel');
    for (const iterations of [1, 2, 3, 4096, 120_001]) {
      const attendu = Buffer.from(await webCrypto.pbkdf2Sha256(s, sel, iterations, 32)).toString('hex');
      expect(Buffer.from(await pbkdf2Sha256Avec(boucle, s, sel, iterations, 32)).toString('hex')).toBe(attendu);
      if (iterations < 5000) expect(Buffer.from(await pbkdf2Sha256Avec(null, s, sel, iterations, 32)).toString('hex')).toBe(attendu);
    }
  });

  it.each([
    ['a secret longer than a hash block', 'x'.repeat(100), 40],
    ['an empty secret, output over two blocks and a half', '', 80],
  ] as const)('matches Web Crypto: %s', async (_cas, secret, octets) => {
    const s = new TextEncoder().encode(secret);
    const sel = new TextEncoder().encode('sel de test');
    const [a, b] = await Promise.all([webCrypto.pbkdf2Sha256(s, sel, 3, octets), fournisseurSecours.pbkdf2Sha256(s, sel, 3, octets)]);
    expect(b).toHaveLength(octets);
    expect(Buffer.from(b).toString('hex')).toBe(Buffer.from(a).toString('hex'));
  });
});

describe('derivation inputs', () => {
  it('takes the secret exactly as typed and the salt as given', async () => {
    const sel = '0f'.repeat(16);
    const autreSel = 'f0'.repeat(16);
    const d = (s: string, x = sel) => deriverEmpreinte(s, x, 10, fournisseurNoble);
    // Leading zeros, surrounding spaces and case all change the result; so does the salt.
    const resultats = await Promise.all([d('012345'), d('12345'), d(' 012345'), d('Abcdef'), d('abcdef'), d('012345', autreSel)]);
    expect(new Set(resultats).size).toBe(resultats.length);
    expect(await d('012345')).toBe(resultats[0]);
  });

  it('refuses a salt that is not hexadecimal', async () => {
    await expect(deriverEmpreinte('123456', 'xyz', 1, fournisseurNoble)).rejects.toThrow('Sel hexadécimal invalide.');
    await expect(deriverEmpreinte('123456', 'abc', 1, fournisseurNoble)).rejects.toThrow();
  });

  it('verifies a secret against its stored derivation', async () => {
    const sel = genererSelHex();
    const stocke = await deriverEmpreinte('000123', sel, undefined, webCrypto);
    expect(await verifierSecret('000123', sel, stocke, webCrypto)).toBe(true);
    expect(await verifierSecret('123', sel, stocke, webCrypto)).toBe(false);
  });
});

describe('SHA-256 text digest', () => {
  const cas: Array<[string, string]> = [
    ['', 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
    ['abc', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
  ];
  it.each(cas)('"%s" is the same by every route', async (texte, attendu) => {
    expect(await empreinteSha256Hex(texte, webCrypto)).toBe(attendu);
    expect(await empreinteSha256Hex(texte, fournisseurNoble)).toBe(attendu);
    expect(empreinteSha256HexImmediate(texte)).toBe(attendu);
  });

  it('hashes UTF-8 bytes', async () => {
    expect(empreinteSha256HexImmediate('Réservé — ×|')).toBe(await empreinteSha256Hex('Réservé — ×|', webCrypto));
  });
});

describe('random values', () => {
  it('draws 32-digit lower-case salts that differ', () => {
    const a = genererSelHex();
    expect(a).toMatch(/^[0-9a-f]{32}$/);
    expect(genererSelHex()).not.toBe(a);
  });

  it.each([
    [42, '000042'],
    [0, '000000'],
    [4294967295, '967295'],
    [1_000_000, '000000'],
  ])('invitation code from %i is %s', (tirage, code) => {
    vi.spyOn(crypto, 'getRandomValues').mockImplementation(<T extends ArrayBufferView | null>(t: T): T => {
      (t as unknown as Uint32Array)[0] = tirage;
      return t;
    });
    expect(genererCodeInvitation()).toBe(code);
  });

  it('builds canonical v4 UUIDs with and without crypto.randomUUID', () => {
    const forme = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
    expect(nouvelUuid()).toMatch(forme);
    expect(uuidParOctetsAleatoires()).toMatch(forme);
    expect(uuidDepuisOctets(new Uint8Array(16))).toBe('00000000-0000-4000-8000-000000000000');
    expect(uuidDepuisOctets(new Uint8Array(16).fill(255))).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
  });
});

describe('secret and identifier rules', () => {
  it.each([
    ['12a3 4-5', '12345'],
    ['1234567', '123456'],
    ['００１２', ''],
    ['', ''],
  ])('PIN field keeps the digits of %s: %s', (saisie, garde) => {
    expect(filtrerSaisiePin(saisie)).toBe(garde);
  });

  it.each([
    ['012345', true],
    ['12345', false],
    ['1234567', false],
    ['12345a', false],
    ['١٢٣٤٥٦', false],
  ])('PIN %s valid: %s', (pin, valide) => {
    expect(estPinValide(pin)).toBe(valide);
  });

  it.each([
    ['abcdef', true],
    ['abcde', false],
    ['😀😀😀', true],
    ['      ', true],
  ])('password %s valid: %s', (mdp, valide) => {
    expect(estMotDePasseValide(mdp)).toBe(valide);
  });

  it('normalises identifiers', () => {
    expect(normaliserIdentifiant('  Marie.K \t')).toBe('marie.k');
    expect(identifiantCorrespond('Patron', ' PATRON ')).toBe(true);
    expect(identifiantCorrespond('patron', 'patronne')).toBe(false);
  });
});
