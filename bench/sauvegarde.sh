#!/usr/bin/env bash
# Encrypted backup of 10 000 records in Chromium, on the real application built into its own
# folder: export to the downloaded file and restore from it, with and without the key derivation.
set -euo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
SORTIE="$RACINE/build/banc-sauvegarde"
echo "== banc sauvegarde chiffrée"
npx vite build --config vite.config.ts --outDir "$SORTIE" --emptyOutDir --logLevel warn
node bench/sauvegarde/mesurer.mjs "$SORTIE"
