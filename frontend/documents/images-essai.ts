// Small PNG images drawn in code for the document tests: a logo, a handwritten-looking signature
// and a round stamp. Nothing here ships in the application.
import { deflateSync } from 'node:zlib';

type Pixel = [number, number, number, number];

function crc32(octets: Uint8Array): number {
  let crc = 0xffffffff;
  for (const o of octets) {
    crc ^= o;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function bloc(type: string, donnees: Uint8Array): Buffer {
  const tete = Buffer.alloc(8);
  tete.writeUInt32BE(donnees.length, 0);
  tete.write(type, 4, 'ascii');
  const queue = Buffer.alloc(4);
  queue.writeUInt32BE(crc32(Buffer.concat([tete.subarray(4), donnees])), 0);
  return Buffer.concat([tete, donnees, queue]);
}

/** An RGBA PNG whose pixels come from `dessin(x, y)`, as a data address. */
export function pngDataUrl(largeur: number, hauteur: number, dessin: (x: number, y: number) => Pixel): string {
  const brut = Buffer.alloc((largeur * 4 + 1) * hauteur);
  for (let y = 0; y < hauteur; y++) {
    const debut = y * (largeur * 4 + 1);
    for (let x = 0; x < largeur; x++) brut.set(dessin(x, y), debut + 1 + x * 4);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(largeur, 0);
  ihdr.writeUInt32BE(hauteur, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    bloc('IHDR', ihdr),
    bloc('IDAT', deflateSync(brut)),
    bloc('IEND', new Uint8Array()),
  ]);
  return `data:image/png;base64,${png.toString('base64')}`;
}

const BLEU: Pixel = [29, 63, 145, 255];
const OR: Pixel = [232, 168, 8, 255];
const VIDE: Pixel = [0, 0, 0, 0];

/** A wide logo: a gold disc on a blue rounded band. */
export const LOGO_ESSAI = pngDataUrl(240, 120, (x, y) => {
  const dx = x - 60, dy = y - 60;
  if (dx * dx + dy * dy < 40 * 40) return OR;
  return y > 30 && y < 90 ? BLEU : VIDE;
});

/** A looping pen stroke. */
export const SIGNATURE_ESSAI = pngDataUrl(210, 120, (x, y) => {
  const courbe = 60 + 30 * Math.sin(x / 14) * Math.cos(x / 47);
  return Math.abs(y - courbe) < 2.2 ? [20, 30, 90, 255] : VIDE;
});

/** A double ring. */
export const CACHET_ESSAI = pngDataUrl(144, 144, (x, y) => {
  const r = Math.hypot(x - 72, y - 72);
  return (r > 62 && r < 68) || (r > 48 && r < 51) ? [29, 63, 145, 200] : VIDE;
});
