#!/usr/bin/env python3
"""The LAN server against a hostile network, on loopback, with its own lan-harness process:
1. peak memory of the process while 768 connections each announce a 4 MiB body and send it;
2. requests per second of a normal client, alone and while 800 connections trickle header bytes;
3. wrong PINs for one identifier and wrong invitation codes actually checked, per second, over a
   window of BANC_FENETRE seconds (30 by default) of attempts sent as fast as possible.
Every figure is printed as a figure line (bench/commun/figure.py); goals: a normal client keeps
≥ 50 % of its rate beside the trickling connections, and at most 5 wrong attempts are checked in a
window of up to 30 s.
Usage: hostile.py <lan-harness>"""
import json
import os
import select
import socket
import subprocess
import sys
import tempfile
import threading
import time

# The shared helper, without leaving compiled files in the repository.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "commun"))
from figure import figure  # noqa: E402

HARNESS = os.path.abspath(sys.argv[1])
FENETRE = float(os.environ.get("BANC_FENETRE", "30"))
MESURE = float(os.environ.get("BANC_MESURE_S", "5"))


def demarrer(dossier):
    snapshot = {
        "comptes": [{"id": "c-banc", "identifiant": "banc", "nom_complet": "Banc", "role": "gestionnaire",
                     "actif": True, "premier_acces": False, "sel_hex": "00", "pin_hash_hex": "pin-banc"}],
        "invitations": [{"code": "424242", "statut": "active", "collaborateur_id": "c-banc"}],
        "tables": {"clients": []},
    }
    env = dict(os.environ, LOCALAPPDATA=os.path.join(dossier, "donnees"))
    p = subprocess.Popen([HARNESS], stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=dossier, env=env, text=True)
    p.stdin.write(json.dumps({"cmd": "demarrer_serveur_wifi", "args": {"port": 0, "snapshotJson": json.dumps(snapshot)}}) + "\n")
    p.stdin.flush()
    ligne = p.stdout.readline()
    port = json.loads(json.loads(ligne)["result"])["port"]
    return p, port


def memoire(pid, cle):
    with open(f"/proc/{pid}/status") as f:
        for l in f:
            if l.startswith(cle + ":"):
                return int(l.split()[1]) // 1024  # MiB
    return 0


def requete(port, brut, delai=5.0):
    s = socket.create_connection(("127.0.0.1", port), timeout=delai)
    try:
        s.sendall(brut)
        s.shutdown(socket.SHUT_WR)
        morceaux = []
        while True:
            m = s.recv(65536)
            if not m:
                break
            morceaux.append(m)
        return b"".join(morceaux)
    finally:
        s.close()


def post(port, chemin, corps):
    c = json.dumps(corps).encode()
    return requete(port, f"POST {chemin} HTTP/1.1\r\nContent-Length: {len(c)}\r\n\r\n".encode() + c)


def erreur(reponse):
    try:
        return json.loads(reponse.split(b"\r\n\r\n", 1)[1]).get("erreur", "")
    except Exception:
        return "?"


def phase_memoire(p, port):
    avant = memoire(p.pid, "VmHWM")
    morceau = b" " * 262144
    total = 4194304
    connexions = []
    for _ in range(768):
        s = socket.create_connection(("127.0.0.1", port))
        s.setblocking(False)
        connexions.append([s, f"POST /api/wifi/mutate HTTP/1.1\r\nContent-Length: {total}\r\n\r\n".encode(), 0])
    fin = time.time() + 12
    ouvertes = list(connexions)
    while ouvertes and time.time() < fin:
        _, ecrivables, _ = select.select([], [c[0] for c in ouvertes[:1000]], [], 0.2)
        for c in [c for c in ouvertes if c[0] in ecrivables]:
            try:
                if c[1]:
                    c[1] = c[1][c[0].send(c[1]):]
                elif c[2] < total - 1:  # never the last byte: the body stays in reading
                    c[2] += c[0].send(morceau[: min(len(morceau), total - 1 - c[2])])
                else:
                    ouvertes.remove(c)
            except OSError:
                ouvertes.remove(c)
    pic = memoire(p.pid, "VmHWM")
    for c in connexions:
        c[0].close()
    figure("lan", "mémoire du serveur au repos (VmHWM)", avant, "Mio")
    figure("lan", "pic de mémoire, 768 connexions annonçant 4 Mio (VmHWM)", pic, "Mio")


def rps(port, duree):
    n, fin = 0, time.time() + duree
    while time.time() < fin:
        try:
            if requete(port, b"GET /api/wifi/info HTTP/1.1\r\n\r\n").startswith(b"HTTP/1.1 200"):
                n += 1
        except OSError:  # no answer in time counts as no answer
            pass
    return n / duree


def phase_lentes(port):
    seul = rps(port, MESURE)
    arret = threading.Event()
    lentes = []

    def tenir():
        while len(lentes) < 800:
            lentes.append(socket.create_connection(("127.0.0.1", port)))
        while not arret.is_set():
            for i, s in enumerate(lentes):
                try:
                    s.send(b"G")
                except OSError:  # cut by the server: a new one takes its place
                    s.close()
                    try:
                        lentes[i] = socket.create_connection(("127.0.0.1", port))
                    except OSError:
                        pass
            arret.wait(1.0)

    t = threading.Thread(target=tenir)
    t.start()
    while len(lentes) < 800:
        time.sleep(0.05)
    avec = rps(port, MESURE)
    arret.set()
    t.join()
    for s in lentes:
        s.close()
    figure("lan", "client normal seul", seul, "req/s")
    figure("lan", "client normal avec 800 connexions qui traînent", avec, "req/s")
    figure("lan", "client normal : rapport avec / sans connexions qui traînent", avec / seul if seul else None, "×", ">= 0.5")


def phase_tentatives(port):
    resultats = {}

    def marteler(nom, chemin, corps, refus):
        envoyees = verifiees = 0
        fin = time.time() + FENETRE
        while time.time() < fin:
            envoyees += 1
            try:
                if erreur(post(port, chemin, corps(envoyees))) == refus:
                    verifiees += 1
            except OSError:
                pass
        resultats[nom] = (envoyees, verifiees)

    fils = [
        threading.Thread(target=marteler, args=("PIN faux", "/api/wifi/login",
                                                lambda i: {"identifiant": "banc", "pin_hash_hex": f"faux-{i}"},
                                                "Code PIN incorrect.")),
        threading.Thread(target=marteler, args=("Code faux", "/api/wifi/rejoindre",
                                                lambda i: {"code": f"{i % 1000000:06d}"},
                                                "Code d'invitation introuvable sur l'appareil maître.")),
    ]
    for f in fils:
        f.start()
    for f in fils:
        f.join()
    # After 5 failures the next attempts wait 30 s: within a window of up to 30 s, 5 are checked at most.
    objectif = "<= 5" if FENETRE <= 30 else None
    figure("lan", "fenêtre des tentatives", FENETRE, "s")
    for nom, (envoyees, verifiees) in resultats.items():
        figure("lan", f"{nom} : tentatives envoyées", envoyees / FENETRE, "tentatives/s")
        figure("lan", f"{nom} : tentatives vérifiées dans la fenêtre", verifiees, "tentatives", objectif)


with tempfile.TemporaryDirectory() as dossier:
    p, port = demarrer(dossier)
    try:
        print("== Réseau hostile (lan-harness seul, boucle locale)")
        phase_memoire(p, port)
        # Every connection of the phase above must be gone (10-second deadline, then the bodies
        # that were read are parsed one by one under the lock) before the next phase measures.
        attente = time.time()
        while time.time() - attente < 120:
            try:
                if requete(port, b"GET /api/wifi/info HTTP/1.1\r\n\r\n", 1.0).startswith(b"HTTP/1.1 200"):
                    break
            except OSError:
                pass
        figure("lan", "serveur de nouveau disponible après la phase de mémoire", time.time() - attente, "s")
        phase_lentes(port)
        phase_tentatives(port)
    finally:
        p.stdin.close()
        try:
            p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            p.kill()
