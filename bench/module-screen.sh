#!/usr/bin/env bash
# Module screen in Chromium with 10 000 contracts: opening the module, search keystrokes and sort
# clicks, each to the painted list, on the real application (built once for the benchmarks that drive it).
set -euo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
echo "== banc écran de module"
source bench/commun/application.sh
construire_application "$RACINE"
node bench/module_screen/mesurer.mjs "$BANC_APPLICATION"
