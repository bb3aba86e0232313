#!/usr/bin/env bash
# Synchronisation package benchmark: export of 10 000 records, import of that package on a device
# holding half of them with 100 conflicts; times and file size.
# Run alone with `bash bench/paquets.sh`, or with every benchmark through `./lumivane bench`.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

npx vitest run --config bench/paquets/vitest.config.ts --reporter=dot || exit 1
if [ -x /usr/bin/chromium ]; then
  node bench/paquets/navigateur.mjs || exit 1
else
  echo "Chromium absent (/usr/bin/chromium) : mesure navigateur ignorée."
fi
