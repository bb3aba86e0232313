// PBKDF2-HMAC-SHA-256 for pages without Web Crypto (a plain-HTTP page on the local network).
// The two HMAC key states are computed once; each iteration is then two SHA-256 compressions on
// 32-bit words. The iterations run in WebAssembly where the page has it (pbkdf2Wasm.ts), else in
// the script loop below. Byte-identical to Web Crypto.

import { boucleWasm, type BoucleWasm } from './pbkdf2Wasm';
import { compresserBloc, H0_SHA256 } from './sha256Bloc';

/** SHA-256 of whole bytes, starting from `etat` after `dejaLus` bytes already compressed into it. */
function sha256Depuis(etat: Int32Array, octets: Uint8Array, dejaLus: number): Int32Array {
  const total = dejaLus + octets.length;
  const nBlocs = Math.ceil((octets.length + 9) / 64);
  const bloc = new Uint8Array(nBlocs * 64);
  bloc.set(octets);
  bloc[octets.length] = 0x80;
  const vue = new DataView(bloc.buffer);
  vue.setUint32(bloc.length - 8, Math.floor((total * 8) / 0x100000000));
  vue.setUint32(bloc.length - 4, (total * 8) >>> 0);
  const w = new Int32Array(64);
  let h = Int32Array.from(etat);
  for (let n = 0; n < nBlocs; n++) {
    for (let i = 0; i < 16; i++) w[i] = vue.getInt32(n * 64 + i * 4);
    const suivant = new Int32Array(8);
    compresserBloc(h, w, suivant);
    h = suivant;
  }
  return h;
}

function motsVersOctets(mots: Int32Array, sortie: Uint8Array, decalage: number, longueur: number): void {
  for (let i = 0; i < longueur; i++) sortie[decalage + i] = (mots[i >> 2] >>> (24 - 8 * (i & 3))) & 0xff;
}

/** SHA-256 of bytes. */
export function sha256Octets(octets: Uint8Array): Uint8Array {
  const sortie = new Uint8Array(32);
  motsVersOctets(sha256Depuis(H0_SHA256, octets, 0), sortie, 0, 32);
  return sortie;
}

/** The state after one 64-byte block, the key XOR `pad`. */
function etatApresCle(cle: Uint8Array, pad: number): Int32Array {
  const w = new Int32Array(64);
  for (let i = 0; i < 16; i++) {
    let mot = 0;
    for (let j = 0; j < 4; j++) mot = (mot << 8) | ((cle[i * 4 + j] ?? 0) ^ pad);
    w[i] = mot;
  }
  const etat = new Int32Array(8);
  compresserBloc(H0_SHA256, w, etat);
  return etat;
}

/** Iterations of one WebAssembly call, and the longest run before the page gets a turn. */
const TRANCHE_WASM = 5_000;
const PAUSE_APRES_MS = 60;

/** Lets the page run between slices of the derivation. */
const ceder = (): Promise<void> => new Promise((r) => setTimeout(r, 0));

/** PBKDF2-HMAC-SHA-256 of `secret` under `sel`; `octets` bytes of output. */
export async function pbkdf2Sha256(secret: Uint8Array, sel: Uint8Array, iterations: number, octets: number): Promise<Uint8Array> {
  return pbkdf2Sha256Avec(await boucleWasm(), secret, sel, iterations, octets);
}

/** The same with a chosen loop: `boucle` null runs the script loop. */
export async function pbkdf2Sha256Avec(
  boucle: BoucleWasm | null,
  secret: Uint8Array,
  sel: Uint8Array,
  iterations: number,
  octets: number,
): Promise<Uint8Array> {
  if (!Number.isInteger(iterations) || iterations < 1) throw new Error('Nombre d’itérations invalide.');
  const cle = new Uint8Array(64);
  cle.set(secret.length > 64 ? sha256Octets(secret) : secret);
  const interne = etatApresCle(cle, 0x36);
  const externe = etatApresCle(cle, 0x5c);
  const sortie = new Uint8Array(octets);
  const w = new Int32Array(64);
  const u = new Int32Array(8);
  const t = new Int32Array(8);
  const tranche = 20_000;
  for (let bloc = 1, fait = 0; fait < octets; bloc++, fait += 32) {
    // U1 = HMAC(secret, sel || INT(bloc))
    const premier = new Uint8Array(sel.length + 4);
    premier.set(sel);
    new DataView(premier.buffer).setUint32(sel.length, bloc);
    const h1 = sha256Depuis(interne, premier, 64);
    const u1 = new Uint8Array(32);
    motsVersOctets(h1, u1, 0, 32);
    u.set(sha256Depuis(externe, u1, 64));
    t.set(u);
    if (boucle) {
      // The module holds the two key states, U and T; it runs the iterations in slices.
      const m = boucle.mots;
      m.set(interne, 0);
      m.set(externe, 8);
      m.set(u, 16);
      m.set(t, 24);
      // Short slices, and a turn for the page only every so often: a browser delays chained timers.
      let tour = performance.now();
      for (let reste = iterations - 1; reste > 0; ) {
        const n = Math.min(reste, TRANCHE_WASM);
        boucle.iterer(n);
        reste -= n;
        if (reste > 0 && performance.now() - tour >= PAUSE_APRES_MS) {
          await ceder();
          tour = performance.now();
        }
      }
      t.set(m.subarray(24, 32));
      motsVersOctets(t, sortie, fait, Math.min(32, octets - fait));
      continue;
    }
    for (let i = 1; i < iterations; i++) {
      // Inner hash of U: one block, U then the padding for 64 + 32 bytes.
      w.set(u, 0);
      w[8] = 0x80000000; w[9] = 0; w[10] = 0; w[11] = 0; w[12] = 0; w[13] = 0; w[14] = 0; w[15] = 768;
      compresserBloc(interne, w, u);
      w.set(u, 0);
      w[8] = 0x80000000; w[9] = 0; w[10] = 0; w[11] = 0; w[12] = 0; w[13] = 0; w[14] = 0; w[15] = 768;
      compresserBloc(externe, w, u);
      t[0] ^= u[0]; t[1] ^= u[1]; t[2] ^= u[2]; t[3] ^= u[3]; t[4] ^= u[4]; t[5] ^= u[5]; t[6] ^= u[6]; t[7] ^= u[7];
      if (i % tranche === 0) await ceder();
    }
    const reste = Math.min(32, octets - fait);
    motsVersOctets(t, sortie, fait, reste);
  }
  return sortie;
}
