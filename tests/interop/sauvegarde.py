#!/usr/bin/env python3
"""An independent reader and writer of the application's encrypted backup files.

  sauvegarde.py dechiffrer <fichier> <phrase>            prints the decrypted content (JSON)
  sauvegarde.py chiffrer <contenu.json> <phrase> <sortie> writes a backup file of that content

Built only on the standard library (hashlib's PBKDF2) and python3-cryptography's AES-GCM, so a
file both programs read proves the format, not one program's own round trip. The passphrase is
taken from the environment variable PHRASE_SAUVEGARDE when the argument is "-" (kept out of the
process list).
"""

import hashlib
import json
import os
import sys

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

ITERATIONS = 600_000


def phrase_de(argument: str) -> bytes:
    texte = os.environ["PHRASE_SAUVEGARDE"] if argument == "-" else argument
    # As typed: no trimming, no normalisation.
    return texte.encode("utf-8")


def octets(valeur) -> bytes:
    if not isinstance(valeur, list) or not all(isinstance(o, int) and 0 <= o <= 255 for o in valeur):
        raise ValueError("tableau d'octets invalide")
    return bytes(valeur)


def dechiffrer(chemin: str, phrase: bytes) -> str:
    with open(chemin, "r", encoding="utf-8") as f:
        enveloppe = json.load(f)
    iterations = enveloppe.get("iterations") or ITERATIONS
    cle = hashlib.pbkdf2_hmac("sha256", phrase, octets(enveloppe["sel"]), iterations, 32)
    # AESGCM takes the ciphertext followed by its 16-byte tag, as the file stores it.
    clair = AESGCM(cle).decrypt(octets(enveloppe["iv"]), octets(enveloppe["donnees"]), None)
    return clair.decode("utf-8")


def chiffrer(chemin_contenu: str, phrase: bytes, sortie: str) -> None:
    with open(chemin_contenu, "r", encoding="utf-8") as f:
        contenu = json.load(f)
    sel = os.urandom(16)
    iv = os.urandom(12)
    cle = hashlib.pbkdf2_hmac("sha256", phrase, sel, ITERATIONS, 32)
    clair = json.dumps(contenu, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    donnees = AESGCM(cle).encrypt(iv, clair, None)
    enveloppe = {
        "version": 1,
        "algorithme": "AES-256-GCM",
        "kdf": "PBKDF2-SHA-256",
        "iterations": ITERATIONS,
        "sel": list(sel),
        "iv": list(iv),
        "donnees": list(donnees),
    }
    with open(sortie, "w", encoding="utf-8") as f:
        json.dump(enveloppe, f, indent=2)


def main(args: list) -> int:
    if len(args) == 3 and args[0] == "dechiffrer":
        sys.stdout.write(dechiffrer(args[1], phrase_de(args[2])))
        return 0
    if len(args) == 4 and args[0] == "chiffrer":
        chiffrer(args[1], phrase_de(args[2]), args[3])
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
