"""Frames of the screen while a program starts, as a user would see them (no WebDriver): the whole
X screen captured with xwd as fast as it goes, from the start until `secondes` later. Each frame
is classified by the colour that fills most of it: "noir" before the window appears, "blanc" when
nearly all of it is pure white (a web view before any style), else that colour. A visible frame
whose main colour is not the theme's page colour (`fond`, e.g. "#141417") is out of theme: the
toolkit's own grey, a white page, another theme's background.
Prints one JSON line: the number of frames, of visible ones, of white ones, of out-of-theme ones,
the first frames' classes; saves the first visible frames as PNG files in `dossier` (for a
person to look at). Usage: python3 images.py <program> <secondes> <dossier> <fond>
(under an X display, e.g. xvfb-run)
"""
import json
import os
import struct
import subprocess
import sys
import time
import zlib

ECHANTILLON = 16  # one pixel in ECHANTILLON along each axis


def lire_xwd(octets):
    """(width, height, bytes per line, bytes per pixel, pixel bytes) of a 24/32-bit ZPixmap XWD
    image, pixels stored blue first (the byte order of Xvfb on this machine)."""
    entete = struct.unpack(">25I", octets[:100])
    taille_entete, largeur, hauteur = entete[0], entete[4], entete[5]
    bits_par_pixel, octets_par_ligne, ncouleurs = entete[11], entete[12], entete[19]
    if bits_par_pixel not in (24, 32) or entete[7] != 0:
        raise ValueError(f"xwd : {bits_par_pixel} bits par pixel, ordre {entete[7]}")
    debut = taille_entete + 12 * ncouleurs
    return largeur, hauteur, octets_par_ligne, bits_par_pixel // 8, octets[debut:]


def classer(octets):
    """The frame's class: 'noir' (nothing mapped yet), 'blanc', or the dominant colour in hex."""
    largeur, hauteur, par_ligne, par_pixel, pixels = lire_xwd(octets)
    comptes = {}
    total = 0
    for y in range(0, hauteur, ECHANTILLON):
        ligne = y * par_ligne
        for x in range(0, largeur, ECHANTILLON):
            i = ligne + par_pixel * x
            b, g, r = pixels[i], pixels[i + 1], pixels[i + 2]
            cle = (r, g, b)
            comptes[cle] = comptes.get(cle, 0) + 1
            total += 1
    dominante, n = max(comptes.items(), key=lambda kv: kv[1])
    part = n / total
    if dominante == (0, 0, 0) and part > 0.95:
        return "noir", part
    if dominante == (255, 255, 255) and part > 0.6:
        return "blanc", part
    return "#%02x%02x%02x" % dominante, part


def ecrire_png(octets, chemin):
    """The XWD frame as an 8-bit RGB PNG file."""
    largeur, hauteur, par_ligne, par_pixel, pixels = lire_xwd(octets)
    lignes = bytearray()
    for y in range(hauteur):
        ligne = pixels[y * par_ligne:y * par_ligne + largeur * par_pixel]
        rgb = bytearray(largeur * 3)
        rgb[0::3] = ligne[2::par_pixel]
        rgb[1::3] = ligne[1::par_pixel]
        rgb[2::3] = ligne[0::par_pixel]
        lignes += b"\x00" + rgb
    def morceau(genre, donnees):
        return struct.pack(">I", len(donnees)) + genre + donnees + struct.pack(">I", zlib.crc32(genre + donnees))
    with open(chemin, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(morceau(b"IHDR", struct.pack(">IIBBBBB", largeur, hauteur, 8, 2, 0, 0, 0)))
        f.write(morceau(b"IDAT", zlib.compress(bytes(lignes), 6)))
        f.write(morceau(b"IEND", b""))


def principal():
    programme, secondes, dossier, fond = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4].lower()
    os.makedirs(dossier, exist_ok=True)
    debut = time.monotonic()
    processus = subprocess.Popen([programme], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    images = []
    try:
        while time.monotonic() - debut < secondes:
            t = time.monotonic() - debut
            octets = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
            images.append((round(t * 1000), octets))
    finally:
        processus.terminate()
        try:
            processus.wait(5)
        except subprocess.TimeoutExpired:
            processus.kill()
    classes = []
    enregistrees = 0
    for t, octets in images:
        classe, part = classer(octets)
        classes.append({"ms": t, "classe": classe, "part": round(part, 2)})
        if classe != "noir" and enregistrees < 4:
            ecrire_png(octets, os.path.join(dossier, f"image-{t:05d}ms.png"))
            enregistrees += 1
    visibles = [c for c in classes if c["classe"] != "noir"]
    print(json.dumps({
        "images": len(classes),
        "visibles": len(visibles),
        "blanches": sum(1 for c in visibles if c["classe"] == "blanc"),
        "hors_theme": sum(1 for c in visibles if c["classe"] != fond),
        "premieres": visibles[:6],
        "dernieres": visibles[-2:],
    }, ensure_ascii=False), flush=True)


if __name__ == "__main__":
    principal()
