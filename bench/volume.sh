#!/usr/bin/env bash
# A decade of records (bench/volume/mesurer.mjs): 100 000 contracts written through the store,
# then the home counts, the module screen, the memory of the page and the journal check.
set -euo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
echo "== banc volume : ${BANC_VOLUME_NOMBRE:-100000} contrats"
source bench/commun/application.sh
construire_application "$RACINE"
node bench/volume/mesurer.mjs "$BANC_APPLICATION"
