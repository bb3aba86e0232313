#!/usr/bin/env python3
"""Writes the benchmark's start command for lan-harness: a snapshot with 5 000 records and one
manager account (PIN hash "pin-banc", no password)."""
import json
import sys
from pathlib import Path

# The version is written once, in package.json.
VERSION = json.loads((Path(__file__).resolve().parents[2] / "package.json").read_text(encoding="utf-8"))["version"]

enregistrements = [
    {
        "id": f"r-{i}",
        "numero_contrat": f"CT-{i:05d}",
        "nom_client": f"Client {i}",
        "telephone": "+242 06 123 45 67",
        "montant_total": 250000 + i,
        "montant_verse": 100000,
        "date_evenement": "12/09/2026",
        "version_enregistrement": 1,
        "op_uuid": f"00000000-0000-4000-8000-{i:012d}",
        "cree_le": "2026-01-01T00:00:00.000Z",
        "modifie_le": "2026-01-01T00:00:00.000Z",
        "est_exemple": False,
        "est_formation": False,
    }
    for i in range(5000)
]
snapshot = {
    "app_nom": "ZERPAL Lumivane Pro",
    "app_version": VERSION,
    "identifiant_paquet": "com.zerpal.lumivane.banc",
    "structure": {"nomOrganisme": "Studio Banc"},
    "comptes": [{"id": "c-banc", "identifiant": "banc", "nom_complet": "Banc", "role": "gestionnaire",
                 "actif": True, "premier_acces": False, "sel_hex": "00", "pin_hash_hex": "pin-banc"}],
    "invitations": [],
    "tables": {"prestations_mariages": enregistrements},
    "tombstones": [],
}
port = int(sys.argv[1])
print(json.dumps({"cmd": "demarrer_serveur_wifi", "args": {"port": port, "snapshotJson": json.dumps(snapshot)}}))
