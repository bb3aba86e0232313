// The QR code of an invitation link (Model 2), drawn without any outside service or library.
// This encoder's fixed choices: byte mode only, error-correction level L, versions 1 to 8, mask
// pattern 0 always, a quiet zone of 4 modules, and a text that does not fit silently cut to
// the first 192 bytes. Pure: no DOM.

interface Version {
  numero: number;
  /** Data codewords (level L). */
  donnees: number;
  /** Error-correction codewords per block. */
  correctionParBloc: number;
  blocs: number;
  /** Centre coordinates of the alignment patterns. */
  alignements: readonly number[];
}

export const VERSIONS: readonly Version[] = [
  { numero: 1, donnees: 19, correctionParBloc: 7, blocs: 1, alignements: [] },
  { numero: 2, donnees: 34, correctionParBloc: 10, blocs: 1, alignements: [6, 18] },
  { numero: 3, donnees: 55, correctionParBloc: 15, blocs: 1, alignements: [6, 22] },
  { numero: 4, donnees: 80, correctionParBloc: 20, blocs: 1, alignements: [6, 26] },
  { numero: 5, donnees: 108, correctionParBloc: 26, blocs: 1, alignements: [6, 30] },
  { numero: 6, donnees: 136, correctionParBloc: 18, blocs: 2, alignements: [6, 34] },
  { numero: 7, donnees: 156, correctionParBloc: 20, blocs: 2, alignements: [6, 22, 38] },
  { numero: 8, donnees: 194, correctionParBloc: 24, blocs: 2, alignements: [6, 24, 42] },
];

/** Bytes a code can carry: mode, count and terminator take two data codewords. */
export const OCTETS_MAX = VERSIONS[VERSIONS.length - 1].donnees - 2;

/** Format information for level L with mask pattern 0 (bit 0 the least significant). */
const FORMAT_L_MASQUE_0 = 0x77c4;
/** Version information of versions 7 and 8 (the smaller versions carry none). */
const INFO_VERSION: Readonly<Record<number, number>> = { 7: 0x07c94, 8: 0x085bc };

export const COULEUR_MODULE = '#111318';
export const COULEUR_FOND = '#FFFFFF';
export const ZONE_CALME = 4;
export const TAILLE_QR_DEFAUT = 220;

export interface CodeQr {
  version: number;
  /** Modules per side, quiet zone not included. */
  cote: number;
  /** `sombre[ligne][colonne]`. */
  sombre: boolean[][];
  /** The bytes encoded (the text's UTF-8 bytes, cut to 192). */
  octets: Uint8Array;
}

// ---------- Reed–Solomon over GF(256), primitive polynomial 0x11D ----------

const EXP = new Uint8Array(512);
const LOG = new Uint8Array(256);
{
  let x = 1;
  for (let i = 0; i < 255; i++) {
    EXP[i] = x;
    LOG[x] = i;
    x <<= 1;
    if (x & 0x100) x ^= 0x11d;
  }
  for (let i = 255; i < 512; i++) EXP[i] = EXP[i - 255];
}

function multiplier(a: number, b: number): number {
  return a === 0 || b === 0 ? 0 : EXP[LOG[a] + LOG[b]];
}

/** Coefficients, highest degree first (leading 1 left out), of the product of (x − α^i) for i < k. */
function generateur(k: number): number[] {
  let g = [1];
  for (let i = 0; i < k; i++) {
    const suivant = new Array<number>(g.length + 1).fill(0);
    for (let j = 0; j < g.length; j++) {
      suivant[j] ^= g[j];
      suivant[j + 1] ^= multiplier(g[j], EXP[i]);
    }
    g = suivant;
  }
  return g.slice(1);
}

/** The k error-correction codewords of a block: the remainder of data·x^k divided by the generator. */
export function correctionReedSolomon(donnees: readonly number[], k: number): number[] {
  const g = generateur(k);
  const reste = new Array<number>(k).fill(0);
  for (const octet of donnees) {
    const facteur = octet ^ (reste.shift() as number);
    reste.push(0);
    for (let i = 0; i < k; i++) reste[i] ^= multiplier(g[i], facteur);
  }
  return reste;
}

// ---------- codewords ----------

function versionPour(n: number): Version {
  return VERSIONS.find((v) => v.donnees >= n + 2) ?? VERSIONS[VERSIONS.length - 1];
}

/** Data codewords: mode 0100, count, bytes, terminator, byte boundary, then 0xEC / 0x11 padding. */
function motsDonnees(octets: Uint8Array, version: Version): number[] {
  const bits: number[] = [];
  const ecrire = (valeur: number, longueur: number) => {
    for (let i = longueur - 1; i >= 0; i--) bits.push((valeur >>> i) & 1);
  };
  ecrire(0b0100, 4);
  ecrire(octets.length, 8);
  for (const o of octets) ecrire(o, 8);
  const capacite = version.donnees * 8;
  ecrire(0, Math.min(4, capacite - bits.length));
  while (bits.length % 8 !== 0) bits.push(0);
  const mots: number[] = [];
  for (let i = 0; i < bits.length; i += 8) mots.push(bits.slice(i, i + 8).reduce((a, b) => (a << 1) | b, 0));
  for (let bourrage = 0xec; mots.length < version.donnees; bourrage ^= 0xec ^ 0x11) mots.push(bourrage);
  return mots;
}

/** Blocks with their correction, interleaved: data column by column, then correction the same way. */
function motsEntrelaces(donnees: readonly number[], version: Version): number[] {
  const longueur = donnees.length / version.blocs;
  const blocs = Array.from({ length: version.blocs }, (_, b) => donnees.slice(b * longueur, (b + 1) * longueur));
  const corrections = blocs.map((bloc) => correctionReedSolomon(bloc, version.correctionParBloc));
  const resultat: number[] = [];
  for (let i = 0; i < longueur; i++) for (const bloc of blocs) resultat.push(bloc[i]);
  for (let i = 0; i < version.correctionParBloc; i++) for (const c of corrections) resultat.push(c[i]);
  return resultat;
}

// ---------- matrix ----------

class Matrice {
  readonly sombre: boolean[][];
  readonly fonction: boolean[][];
  constructor(readonly cote: number) {
    this.sombre = Array.from({ length: cote }, () => new Array<boolean>(cote).fill(false));
    this.fonction = Array.from({ length: cote }, () => new Array<boolean>(cote).fill(false));
  }
  /** A function module (kept out of the data). */
  fixer(ligne: number, colonne: number, sombre: boolean): void {
    if (ligne < 0 || colonne < 0 || ligne >= this.cote || colonne >= this.cote) return;
    this.sombre[ligne][colonne] = sombre;
    this.fonction[ligne][colonne] = true;
  }
}

function dessinerMotifsFonction(m: Matrice, version: Version): void {
  const n = m.cote;
  // Timing patterns first: the finders and separators cover their ends.
  for (let i = 0; i < n; i++) {
    m.fixer(6, i, i % 2 === 0);
    m.fixer(i, 6, i % 2 === 0);
  }
  // Finder patterns with their separators (a 9 × 9 square around each, cut at the edges).
  for (const [l0, c0] of [[0, 0], [0, n - 7], [n - 7, 0]]) {
    for (let dl = -1; dl <= 7; dl++)
      for (let dc = -1; dc <= 7; dc++) {
        const dist = Math.max(Math.abs(dl - 3), Math.abs(dc - 3));
        m.fixer(l0 + dl, c0 + dc, dist !== 2 && dist !== 4);
      }
  }
  // Alignment patterns at every pair of centres, except the three pairs on the finders.
  const centres = version.alignements;
  const dernier = centres.length - 1;
  centres.forEach((l, i) =>
    centres.forEach((c, j) => {
      if ((i === 0 && j === 0) || (i === 0 && j === dernier) || (i === dernier && j === 0)) return;
      for (let dl = -2; dl <= 2; dl++)
        for (let dc = -2; dc <= 2; dc++) m.fixer(l + dl, c + dc, Math.max(Math.abs(dl), Math.abs(dc)) !== 1);
    }),
  );
  // Format areas: reserved now, written after the mask.
  ecrireFormat(m, 0);
  // The single dark module.
  m.fixer(n - 8, 8, true);
  const info = INFO_VERSION[version.numero];
  if (info !== undefined)
    for (let i = 0; i < 18; i++) {
      const bit = ((info >>> i) & 1) === 1;
      m.fixer(Math.floor(i / 3), n - 11 + (i % 3), bit);
      m.fixer(n - 11 + (i % 3), Math.floor(i / 3), bit);
    }
}

/** Both copies of the 15 format bits, bit 0 being the least significant. */
function ecrireFormat(m: Matrice, format: number): void {
  const n = m.cote;
  const bit = (i: number) => ((format >>> i) & 1) === 1;
  for (let i = 0; i <= 5; i++) m.fixer(i, 8, bit(i));
  m.fixer(7, 8, bit(6));
  m.fixer(8, 8, bit(7));
  m.fixer(8, 7, bit(8));
  for (let i = 9; i < 15; i++) m.fixer(8, 14 - i, bit(i));
  for (let i = 0; i < 8; i++) m.fixer(8, n - 1 - i, bit(i));
  for (let i = 8; i < 15; i++) m.fixer(n - 15 + i, 8, bit(i));
}

/** The codeword bits in the zigzag: column pairs from the right, skipping column 6, up then down. */
function placerDonnees(m: Matrice, mots: readonly number[]): void {
  const n = m.cote;
  const total = mots.length * 8;
  let i = 0;
  for (let droite = n - 1; droite >= 1; droite -= 2) {
    if (droite === 6) droite = 5;
    const montant = ((droite + 1) & 2) === 0;
    for (let pas = 0; pas < n; pas++) {
      const ligne = montant ? n - 1 - pas : pas;
      for (let j = 0; j < 2; j++) {
        const colonne = droite - j;
        if (m.fonction[ligne][colonne]) continue;
        // Remainder bits past the stream stay 0.
        if (i < total) m.sombre[ligne][colonne] = ((mots[i >>> 3] >>> (7 - (i & 7))) & 1) === 1;
        i++;
      }
    }
  }
}

/** Mask pattern 0: every data module where row + column is even is inverted. */
function masquer(m: Matrice): void {
  for (let l = 0; l < m.cote; l++)
    for (let c = 0; c < m.cote; c++) if (!m.fonction[l][c] && (l + c) % 2 === 0) m.sombre[l][c] = !m.sombre[l][c];
}

/** The code of a text: never fails; past 192 bytes the text is cut (possibly inside a character). */
export function encoderQr(texte: string): CodeQr {
  const tous = new TextEncoder().encode(texte);
  const octets = tous.length > OCTETS_MAX ? tous.slice(0, OCTETS_MAX) : tous;
  const version = versionPour(octets.length);
  const m = new Matrice(17 + 4 * version.numero);
  dessinerMotifsFonction(m, version);
  placerDonnees(m, motsEntrelaces(motsDonnees(octets, version), version));
  masquer(m);
  ecrireFormat(m, FORMAT_L_MASQUE_0);
  return { version: version.numero, cote: m.cote, sombre: m.sombre, octets };
}

/** The SVG document: white square with the quiet zone, one path of 1 × 1 squares for the dark modules. */
export function svgQr(code: CodeQr, taille: number = TAILLE_QR_DEFAUT): string {
  const m = code.cote + 2 * ZONE_CALME;
  let d = '';
  for (let l = 0; l < code.cote; l++)
    for (let c = 0; c < code.cote; c++) if (code.sombre[l][c]) d += `M${c + ZONE_CALME},${l + ZONE_CALME}h1v1h-1z`;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${taille}" height="${taille}" viewBox="0 0 ${m} ${m}">` +
    `<rect width="100%" height="100%" fill="${COULEUR_FOND}"/><path fill="${COULEUR_MODULE}" d="${d}"/></svg>`
  );
}

/**
 * `genererQrSvg`: the code of a text as a data URL of its SVG image (220 pixels when no size is
 * given). Every character but A–Z a–z 0–9 - _ . ! ~ * ' ( ) is percent-encoded, which is
 * exactly what `encodeURIComponent` leaves alone.
 */
export function genererQrSvg(texte: string, taille: number = TAILLE_QR_DEFAUT): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svgQr(encoderQr(texte), taille))}`;
}
