#!/usr/bin/env bash
# A4 documents in Chromium: the PDF builder stays out of the first page load, and the time of the
# first and later PDFs of a 200-row statement.
set -euo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
SORTIE="$RACINE/build/banc-documents"
echo "== banc documents A4"
BANC_SORTIE="$SORTIE" npx vite build --config bench/documents/vite.config.ts
echo "Morceaux JavaScript de la page de banc :"
ls -l "$SORTIE/assets" | awk '/\.js$/ { printf "  %-40s %8d Kio\n", $9, $5/1024 }'
node bench/documents/mesurer.mjs "$SORTIE" "$RACINE/dist"
