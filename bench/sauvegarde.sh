#!/usr/bin/env bash
# Encrypted backup of 10 000 records in Chromium, on the real application (built once for the
# benchmarks that drive it): export to the downloaded file and restore from it, with and without
# the key derivation.
set -euo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
echo "== banc sauvegarde chiffrée"
source bench/commun/application.sh
construire_application "$RACINE"
node bench/sauvegarde/mesurer.mjs "$BANC_APPLICATION"
