// The PBKDF2 iteration loop as a small WebAssembly module, generated here (no binary file to ship
// or trust): one function whose loop runs the two HMAC compressions of an iteration, fully
// unrolled over locals, and folds U into T. U and T stay in locals for a whole slice (read and
// written in memory at its start and end); the two key states are read from memory where each
// compression needs them: 0..31 inner key state · 32..63 outer key state · 64..95 U · 96..127 T

import { K_SHA256 } from './sha256Bloc';

/** Unsigned LEB128 and signed LEB128 encodings. */
function leb(n: number): number[] {
  const o: number[] = [];
  do {
    let b = n & 0x7f;
    n >>>= 7;
    if (n !== 0) b |= 0x80;
    o.push(b);
  } while (n !== 0);
  return o;
}
function sleb(n: number): number[] {
  const o: number[] = [];
  n |= 0;
  for (;;) {
    const b = n & 0x7f;
    n >>= 7;
    if ((n === 0 && (b & 0x40) === 0) || (n === -1 && (b & 0x40) !== 0)) {
      o.push(b);
      return o;
    }
    o.push(b | 0x80);
  }
}

const op = {
  get: (l: number) => [0x20, ...leb(l)],
  set: (l: number) => [0x21, ...leb(l)],
  tee: (l: number) => [0x22, ...leb(l)],
  c: (v: number) => [0x41, ...sleb(v)],
  /** Load of the word at base local `b` (or constant 0 when b < 0) plus `decalage`. */
  load: (b: number, decalage: number) => [...(b < 0 ? op.c(0) : op.get(b)), 0x28, 2, ...leb(decalage)],
  add: [0x6a], and: [0x71], or: [0x72], xor: [0x73], shr: [0x76], rotr: [0x78], sub: [0x6b], eqz: [0x45],
};
const rot = (l: number, n: number) => [...op.get(l), ...op.c(n), ...op.rotr];
const shr = (l: number, n: number) => [...op.get(l), ...op.c(n), ...op.shr];

/** The words 8..15 of the block hashed at every iteration: U is 32 bytes after a 64-byte key block. */
const REMPLISSAGE = [0x80000000 | 0, 0, 0, 0, 0, 0, 0, 768];

const rotJs = (x: number, n: number) => (x >>> n) | (x << (32 - n));
const s0Js = (x: number) => rotJs(x, 7) ^ rotJs(x, 18) ^ (x >>> 3);
const s1Js = (x: number) => rotJs(x, 17) ^ rotJs(x, 19) ^ (x >>> 10);

// Locals of `iterer`: the count, the two key states, U and T, the working variables a..h, t1, W.
const N = 0, INTERNE = 1, EXTERNE = 9, LU = 17, LT = 25, VARS = 33, T1 = 41, LW = 42, AB = 58, BC = 59;

/**
 * One compression of the block (U, padding) into the key state stored in memory at byte
 * `decalage`; the result replaces U. The padding words are constants folded here. Each message
 * word is computed just before its round, into a ring of 16 locals, and the key state is read
 * from memory where it is needed: fewer values live at once, fewer spills in the compiled loop.
 */
function compression(code: number[], decalage: number): void {
  type Mot = { constante: number } | { local: number };
  const w: Mot[] = [];
  for (let j = 0; j < 8; j++) w.push({ local: LU + j });
  for (const c of REMPLISSAGE) w.push({ constante: c });
  const pousser = (m: Mot) => code.push(...('local' in m ? op.get(m.local) : op.c(m.constante)));
  /** Message word i (16 ≤ i < 64), folded to a constant when all its inputs are. */
  const motMessage = (i: number): void => {
    const [a, b, c, d] = [w[i - 16], w[i - 15], w[i - 7], w[i - 2]];
    if ('constante' in a && 'constante' in b && 'constante' in c && 'constante' in d) {
      w.push({ constante: (a.constante + s0Js(b.constante) + c.constante + s1Js(d.constante)) | 0 });
      return;
    }
    let constante = 0;
    let premier = true;
    const ajouter = (morceau: () => void) => {
      morceau();
      if (!premier) code.push(...op.add);
      premier = false;
    };
    if ('constante' in a) constante += a.constante; else ajouter(() => pousser(a));
    if ('constante' in b) constante += s0Js(b.constante);
    else ajouter(() => code.push(...rot(b.local, 7), ...rot(b.local, 18), ...op.xor, ...shr(b.local, 3), ...op.xor));
    if ('constante' in c) constante += c.constante; else ajouter(() => pousser(c));
    if ('constante' in d) constante += s1Js(d.constante);
    else ajouter(() => code.push(...rot(d.local, 17), ...rot(d.local, 19), ...op.xor, ...shr(d.local, 10), ...op.xor));
    if ((constante | 0) !== 0) code.push(...op.c(constante | 0), ...op.add);
    // The ring's slot of word i held word i - 16, read above for the last time.
    const local = LW + (i % 16);
    code.push(...op.set(local));
    w.push({ local });
  };
  // The first words are U's own locals: the ring starts at word 16, whose slot is free.
  for (let j = 0; j < 8; j++) code.push(...op.load(-1, decalage + j * 4), ...op.set(VARS + j));
  // Rounds: the names of a..h turn instead of the values moving.
  let v = Array.from({ length: 8 }, (_, j) => VARS + j);
  for (let i = 0; i < 64; i++) {
    if (i >= 16) motMessage(i);
    const [a, b, c, d, e, f, g, h] = v;
    const mot = w[i];
    // t1 = h + S1(e) + ch(e, f, g) + K[i] + W[i]
    code.push(...op.get(h));
    code.push(...rot(e, 6), ...rot(e, 11), ...op.xor, ...rot(e, 25), ...op.xor, ...op.add);
    code.push(...op.get(g), ...op.get(e), ...op.get(f), ...op.get(g), ...op.xor, ...op.and, ...op.xor, ...op.add);
    if ('constante' in mot) code.push(...op.c((K_SHA256[i] + mot.constante) | 0), ...op.add);
    else code.push(...op.c(K_SHA256[i]), ...op.add, ...op.get(mot.local), ...op.add);
    code.push(...op.set(T1));
    // d += t1 (d becomes the new e)
    code.push(...op.get(d), ...op.get(T1), ...op.add, ...op.set(d));
    // h := t1 + S0(a) + maj(a, b, c) (h becomes the new a)
    code.push(...op.get(T1));
    code.push(...rot(a, 2), ...rot(a, 13), ...op.xor, ...rot(a, 22), ...op.xor, ...op.add);
    // maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)); this round's a ^ b is the next round's b ^ c.
    const [ab, bc] = i % 2 === 0 ? [AB, BC] : [BC, AB];
    if (i === 0) code.push(...op.get(b), ...op.get(c), ...op.xor, ...op.set(bc));
    code.push(...op.get(a), ...op.get(b), ...op.xor, ...op.tee(ab), ...op.get(bc), ...op.and, ...op.get(b), ...op.xor, ...op.add);
    code.push(...op.set(h));
    v = [h, a, b, c, d, e, f, g];
  }
  for (let j = 0; j < 8; j++) code.push(...op.load(-1, decalage + j * 4), ...op.get(v[j]), ...op.add, ...op.set(LU + j));
}

/** iterer(n): n times, U := HMAC(U) with the two stored states, T ^= U; everything in locals. */
function corpsIterer(): number[] {
  const code: number[] = [];
  for (let j = 16; j < 32; j++) code.push(...op.load(-1, j * 4), ...op.set(INTERNE + j));
  code.push(0x02, 0x40); // block
  code.push(...op.get(N), ...op.eqz, 0x0d, 0); // br_if 0 when n == 0
  code.push(0x03, 0x40); // loop
  compression(code, 0);
  compression(code, 32);
  for (let j = 0; j < 8; j++) code.push(...op.get(LT + j), ...op.get(LU + j), ...op.xor, ...op.set(LT + j));
  code.push(...op.get(N), ...op.c(1), ...op.sub, ...op.tee(N), 0x0d, 0); // br_if loop while n != 0
  code.push(0x0b, 0x0b); // end loop, end block
  for (let j = 16; j < 32; j++) code.push(...op.c(0), ...op.get(INTERNE + j), 0x36, 2, ...leb(j * 4));
  return [1, ...leb(BC), 0x7f, ...code, 0x0b];
}

function section(id: number, contenu: number[]): number[] {
  return [id, ...leb(contenu.length), ...contenu];
}
const nom = (t: string) => [t.length, ...Array.from(t, (c) => c.charCodeAt(0))];

export function octetsModule(): Uint8Array<ArrayBuffer> {
  const corps = [corpsIterer()];
  return new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    ...section(1, [1, 0x60, 1, 0x7f, 0]),
    ...section(3, [1, 0]),
    ...section(5, [1, 0, 1]),
    ...section(7, [2, ...nom('mem'), 2, 0, ...nom('iterer'), 0, 0]),
    ...section(10, [1, ...corps.flatMap((c) => [...leb(c.length), ...c])]),
  ]);
}

export interface BoucleWasm {
  mots: Int32Array;
  iterer(n: number): void;
}

let instance: Promise<BoucleWasm | null> | null = null;

/** The compiled loop, once per page; null where WebAssembly is missing or refused. */
export function boucleWasm(): Promise<BoucleWasm | null> {
  instance ??= (async () => {
    try {
      if (typeof WebAssembly === 'undefined') return null;
      const i = await WebAssembly.instantiate(await WebAssembly.compile(octetsModule()));
      const memoire = i.exports.mem as WebAssembly.Memory;
      return { mots: new Int32Array(memoire.buffer, 0, 96), iterer: i.exports.iterer as (n: number) => void };
    } catch {
      return null;
    }
  })();
  return instance;
}
