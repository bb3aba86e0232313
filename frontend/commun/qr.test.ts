// Every code is read back by two decoders that know nothing of this encoder: jsQR on the module
// matrix, and zbar (the command-line reader of Debian's zbar-tools) on a PNG drawn from the SVG's
// own path. A decoded text proves the whole chain, Reed–Solomon and placement included.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import jsQR from 'jsqr';
import { afterAll, describe, expect, it } from 'vitest';
import { correctionReedSolomon, encoderQr, genererQrSvg, OCTETS_MAX, type CodeQr } from './qr';

const ECHELLE = 4;
const CAPACITES = [17, 32, 53, 78, 106, 134, 154, 192];
const dossier = mkdtempSync(join(tmpdir(), 'qr-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

const lettres = (n: number) => Array.from({ length: n }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');
const octetsDe = (texte: string) => new TextEncoder().encode(texte).slice(0, OCTETS_MAX);

/** RGBA pixels of the matrix with its quiet zone, ECHELLE pixels a module. */
function pixelsMatrice(code: CodeQr): { donnees: Uint8ClampedArray; cote: number } {
  const cote = (code.cote + 8) * ECHELLE;
  const donnees = new Uint8ClampedArray(cote * cote * 4).fill(255);
  for (let y = 0; y < cote; y++)
    for (let x = 0; x < cote; x++) {
      const l = Math.floor(y / ECHELLE) - 4;
      const c = Math.floor(x / ECHELLE) - 4;
      if (l >= 0 && c >= 0 && l < code.cote && c < code.cote && code.sombre[l][c]) donnees.fill(0, (y * cote + x) * 4, (y * cote + x) * 4 + 3);
    }
  return { donnees, cote };
}

/** The SVG of a data URL: its viewBox side and the dark squares of its path. */
function lireSvg(url: string): { svg: string; cote: number; carres: [number, number][] } {
  const prefixe = 'data:image/svg+xml;charset=utf-8,';
  expect(url.startsWith(prefixe)).toBe(true);
  const svg = decodeURIComponent(url.slice(prefixe.length));
  const cote = Number(/viewBox="0 0 (\d+) \1"/.exec(svg)?.[1]);
  const d = /<path fill="#111318" d="([^"]*)"/.exec(svg)?.[1] ?? '';
  const carres = [...d.matchAll(/M(\d+),(\d+)h1v1h-1z/g)].map((m) => [Number(m[1]), Number(m[2])] as [number, number]);
  expect(carres.length * 'M0,0h1v1h-1z'.length).toBeLessThanOrEqual(d.length);
  return { svg, cote, carres };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(octets: Uint8Array): number {
  let c = 0xffffffff;
  for (const o of octets) c = crcTable[(c ^ o) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** A grey-scale PNG of the SVG's squares on white, ECHELLE pixels a unit. */
function pngDuSvg(cote: number, carres: readonly [number, number][]): Buffer {
  const px = cote * ECHELLE;
  const lignes = Buffer.alloc(px * (px + 1), 255);
  for (let y = 0; y < px; y++) lignes[y * (px + 1)] = 0; // filter byte "none"
  for (const [x, y] of carres)
    for (let dy = 0; dy < ECHELLE; dy++) lignes.fill(0, (y * ECHELLE + dy) * (px + 1) + 1 + x * ECHELLE, (y * ECHELLE + dy) * (px + 1) + 1 + (x + 1) * ECHELLE);
  const bloc = (type: string, donnees: Buffer) => {
    const corps = Buffer.concat([Buffer.from(type, 'ascii'), donnees]);
    const entete = Buffer.alloc(4);
    entete.writeUInt32BE(donnees.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(corps));
    return Buffer.concat([entete, corps, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(px, 0);
  ihdr.writeUInt32BE(px, 4);
  ihdr.set([8, 0, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), bloc('IHDR', ihdr), bloc('IDAT', deflateSync(lignes)), bloc('IEND', Buffer.alloc(0))]);
}

const cas: [string, string][] = [
  ['vide', ''],
  ...CAPACITES.flatMap((c): [string, string][] => [[`${c} octets`, lettres(c)], [`${c + 1} octets`, lettres(c + 1)]]),
  ['200 octets (coupés à 192)', lettres(200)],
  ['accents UTF-8', 'Baptême d’Élodie à Sainte-Anne — 25 000 FCFA, ça marche !'],
  ['coupure dans un caractère', `${lettres(191)}é`],
  ['lien d’invitation', 'http://192.168.1.20:47820/rejoindre-equipe?invite=K7Q2-9XW4'],
];

describe('QR codes read back by two independent decoders', () => {
  it.each(cas)('%s', (_nom, texte) => {
    const attendus = octetsDe(texte);
    const code = encoderQr(texte);
    const version = Math.max(1, CAPACITES.findIndex((c) => c >= attendus.length) + 1);
    expect(code.version).toBe(version);
    expect(code.cote).toBe(17 + 4 * version);

    const { donnees, cote } = pixelsMatrice(code);
    const lu = jsQR(donnees, cote, cote, { inversionAttempts: 'dontInvert' });
    expect(lu, 'jsQR').not.toBeNull();
    expect(Uint8Array.from(lu!.binaryData)).toEqual(attendus);
    expect(lu!.version).toBe(version);

    const svg = lireSvg(genererQrSvg(texte));
    expect(svg.cote).toBe(code.cote + 8);
    const fichier = join(dossier, `${attendus.length}-${version}.png`);
    writeFileSync(fichier, pngDuSvg(svg.cote, svg.carres));
    // zbar complains on stderr about the missing desktop bus; only its output counts.
    const sortie = execFileSync('zbarimg', ['-q', '--raw', '-Sbinary', fichier], { timeout: 20_000, stdio: ['ignore', 'pipe', 'ignore'] });
    expect(Uint8Array.from(sortie), 'zbarimg').toEqual(attendus);
  });
});

describe('SVG image', () => {
  it('is square at the size asked, white with a quiet zone of four modules and dark modules #111318', () => {
    const url = genererQrSvg('http://192.168.1.20:47820/rejoindre-equipe?invite=K7Q2-9XW4', 176);
    const { svg, cote, carres } = lireSvg(url);
    expect(svg).toMatch(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="176" height="176" viewBox="0 0 (\d+) \1">/);
    expect(svg).toContain('<rect width="100%" height="100%" fill="#FFFFFF"/>');
    expect(carres.length).toBeGreaterThan(0);
    for (const [x, y] of carres) {
      expect(x).toBeGreaterThanOrEqual(4);
      expect(y).toBeGreaterThanOrEqual(4);
      expect(x).toBeLessThan(cote - 4);
      expect(y).toBeLessThan(cote - 4);
    }
    // Only unreserved characters are left unescaped.
    expect(url.slice(url.indexOf(',') + 1)).toMatch(/^[A-Za-z0-9\-_.!~*'()%]*$/);
    expect(genererQrSvg('x')).toContain('width%3D%22220%22');
  });

  it('draws the rows top to bottom, columns left to right', () => {
    const { carres } = lireSvg(genererQrSvg('ordre'));
    const rang = carres.map(([x, y]) => y * 1000 + x);
    expect(rang).toEqual([...rang].sort((a, b) => a - b));
    // The top-left finder's first row: seven dark modules from (4, 4).
    expect(carres.slice(0, 7)).toEqual([4, 5, 6, 7, 8, 9, 10].map((x) => [x, 4]));
  });
});

describe('Reed–Solomon', () => {
  it('gives the published correction of the standard\'s version 1-M example', () => {
    // "01234567" in numeric mode at level M: the data and correction codewords of ISO/IEC 18004 annex I.
    const donnees = [0x10, 0x20, 0x0c, 0x56, 0x61, 0x80, 0xec, 0x11, 0xec, 0x11, 0xec, 0x11, 0xec, 0x11, 0xec, 0x11];
    expect(correctionReedSolomon(donnees, 10)).toEqual([0xa5, 0x24, 0xd4, 0xc1, 0xed, 0x36, 0xc7, 0x87, 0x2c, 0x55]);
  });
});
