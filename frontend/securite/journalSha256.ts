// SHA-256 of the journal's digest inputs, from maintained libraries. A check of the whole journal
// hashes 100 000 short texts: there hash-wasm (WebAssembly) is the fastest at hand, so a check
// loads it first. Its module loads asynchronously, and an entry appended inside a caller's
// transaction cannot wait for it: until it is loaded (or where WebAssembly is refused),
// @noble/hashes, plain script, gives the same digest at once.

import { sha256 } from '@noble/hashes/sha2.js';
import { createSHA256, type IHasher } from 'hash-wasm';

let hacheurWasm: IHasher | null = null;
let chargement: Promise<void> | null = null;

const encodeur = new TextEncoder();

/** Loads the WebAssembly hasher once per page; resolves when it is ready or refused. */
export function chargerSha256Journal(): Promise<void> {
  chargement ??= createSHA256().then(
    (h) => {
      hacheurWasm = h;
    },
    () => undefined,
  );
  return chargement;
}

/** SHA-256 of the text's UTF-8 bytes (32 bytes). */
export function sha256Texte(texte: string): Uint8Array {
  if (hacheurWasm) {
    hacheurWasm.init();
    hacheurWasm.update(texte);
    return hacheurWasm.digest('binary');
  }
  return sha256(encodeur.encode(texte));
}
