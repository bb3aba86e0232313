#!/usr/bin/env bash
# Module screen in Chromium with 10 000 contracts: opening the module, search keystrokes and sort
# clicks, each to the painted list, on the real application built into its own folder.
set -euo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
SORTIE="$RACINE/build/banc-module-screen"
echo "== banc écran de module"
npx vite build --config vite.config.ts --outDir "$SORTIE" --emptyOutDir --logLevel warn
node bench/module_screen/mesurer.mjs "$SORTIE"
