#!/usr/bin/env bash
# A4 documents in Chromium: the PDF builder stays out of the first page load, the time of the
# first and later PDFs of a 200-row statement, and the A4 viewer's first page in the application
# (built once for the benchmarks that drive it).
set -euo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
SORTIE="$RACINE/build/banc-documents"
echo "== banc documents A4"
BANC_SORTIE="$SORTIE" npx vite build --config bench/documents/vite.config.ts
echo "Morceaux JavaScript de la page de banc :"
ls -l "$SORTIE/assets" | awk '/\.js$/ { printf "  %-40s %8d Kio\n", $9, $5/1024 }'
source bench/commun/application.sh
construire_application "$RACINE"
node bench/documents/mesurer.mjs "$SORTIE" "$BANC_APPLICATION"
