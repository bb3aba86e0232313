// The executable's icon: six images, 16 to 256 pixels, each stored as PNG inside one .ico file.
// 16 and 32 are the front end's own favicons; 48, 64 and 128 are the 192 and 256 icons reduced by
// averaging whole blocks of pixels (the ratios are exact), alpha-weighted so transparent pixels
// lend no colour to the edges.
//   node scripts/icone-windows.mjs <frontend/public> <out.ico>
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync, inflateSync, crc32 } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function morceaux(png) {
  if (!png.subarray(0, 8).equals(SIGNATURE)) throw new Error('pas une image PNG');
  const liste = [];
  for (let i = 8; i < png.length; ) {
    const longueur = png.readUInt32BE(i);
    liste.push({ type: png.toString('latin1', i + 4, i + 8), donnees: png.subarray(i + 8, i + 8 + longueur) });
    i += 12 + longueur;
  }
  return liste;
}

function taille(png) {
  const ihdr = morceaux(png)[0].donnees;
  return { largeur: ihdr.readUInt32BE(0), hauteur: ihdr.readUInt32BE(4) };
}

// 8-bit RGBA, not interlaced: the only form the source icons have.
function decoder(png) {
  const liste = morceaux(png);
  const ihdr = liste[0].donnees;
  const largeur = ihdr.readUInt32BE(0);
  const hauteur = ihdr.readUInt32BE(4);
  if (ihdr[8] !== 8 || ihdr[9] !== 6 || ihdr[12] !== 0) throw new Error('PNG RGBA 8 bits non entrelacé attendu');
  const brut = inflateSync(Buffer.concat(liste.filter((m) => m.type === 'IDAT').map((m) => m.donnees)));
  const ligne = largeur * 4;
  const pixels = Buffer.alloc(ligne * hauteur);
  for (let y = 0; y < hauteur; y++) {
    const filtre = brut[y * (ligne + 1)];
    for (let x = 0; x < ligne; x++) {
      const v = brut[y * (ligne + 1) + 1 + x];
      const a = x >= 4 ? pixels[y * ligne + x - 4] : 0;
      const b = y > 0 ? pixels[(y - 1) * ligne + x] : 0;
      const c = x >= 4 && y > 0 ? pixels[(y - 1) * ligne + x - 4] : 0;
      let p;
      if (filtre === 0) p = 0;
      else if (filtre === 1) p = a;
      else if (filtre === 2) p = b;
      else if (filtre === 3) p = (a + b) >> 1;
      else {
        const e = a + b - c;
        const ea = Math.abs(e - a), eb = Math.abs(e - b), ec = Math.abs(e - c);
        p = ea <= eb && ea <= ec ? a : eb <= ec ? b : c;
      }
      pixels[y * ligne + x] = (v + p) & 0xff;
    }
  }
  return { largeur, hauteur, pixels };
}

function reduire({ largeur, hauteur, pixels }, facteur) {
  const l = largeur / facteur, h = hauteur / facteur;
  const sortie = Buffer.alloc(l * h * 4);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < l; x++) {
      let r = 0, v = 0, b = 0, a = 0;
      for (let dy = 0; dy < facteur; dy++) {
        for (let dx = 0; dx < facteur; dx++) {
          const i = ((y * facteur + dy) * largeur + x * facteur + dx) * 4;
          const alpha = pixels[i + 3];
          r += pixels[i] * alpha; v += pixels[i + 1] * alpha; b += pixels[i + 2] * alpha; a += alpha;
        }
      }
      const o = (y * l + x) * 4;
      if (a > 0) { sortie[o] = Math.round(r / a); sortie[o + 1] = Math.round(v / a); sortie[o + 2] = Math.round(b / a); }
      sortie[o + 3] = Math.round(a / (facteur * facteur));
    }
  }
  return { largeur: l, hauteur: h, pixels: sortie };
}

function morceau(type, donnees) {
  const entete = Buffer.alloc(8);
  entete.writeUInt32BE(donnees.length, 0);
  entete.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([entete.subarray(4), donnees])) >>> 0, 0);
  return Buffer.concat([entete, donnees, crc]);
}

function encoder({ largeur, hauteur, pixels }) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(largeur, 0);
  ihdr.writeUInt32BE(hauteur, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const brut = Buffer.alloc((largeur * 4 + 1) * hauteur);
  for (let y = 0; y < hauteur; y++) pixels.copy(brut, y * (largeur * 4 + 1) + 1, y * largeur * 4, (y + 1) * largeur * 4);
  return Buffer.concat([SIGNATURE, morceau('IHDR', ihdr), morceau('IDAT', deflateSync(brut, { level: 9 })), morceau('IEND', Buffer.alloc(0))]);
}

function ico(images) {
  const entete = Buffer.alloc(6 + 16 * images.length);
  entete.writeUInt16LE(1, 2);
  entete.writeUInt16LE(images.length, 4);
  let position = entete.length;
  images.forEach((png, i) => {
    const { largeur, hauteur } = taille(png);
    const e = 6 + 16 * i;
    entete[e] = largeur % 256;  // 0 means 256
    entete[e + 1] = hauteur % 256;
    entete.writeUInt16LE(1, e + 4);
    entete.writeUInt16LE(32, e + 6);
    entete.writeUInt32LE(png.length, e + 8);
    entete.writeUInt32LE(position, e + 12);
    position += png.length;
  });
  return Buffer.concat([entete, ...images]);
}

const [dossier, sortie] = process.argv.slice(2);
const lire = (nom) => readFileSync(join(dossier, nom));
const i192 = decoder(lire('icon-192.png'));
const i256 = decoder(lire('icon-256.png'));
writeFileSync(sortie, ico([
  lire('favicon-16x16.png'),
  lire('favicon-32x32.png'),
  encoder(reduire(i192, 4)),
  encoder(reduire(i256, 4)),
  encoder(reduire(i256, 2)),
  lire('icon-256.png'),
]));
