#!/usr/bin/env bash
# Data core benchmark: 10 000 record saves, listing, a 2 000-tombstone merge, the journal check,
# PBKDF2 at 600 000 iterations (Web Crypto vs the pure-script fallback).
# First in Node on fake-indexeddb, then in Debian's Chromium on its real IndexedDB.
# Run alone with `bash bench/data-core.sh`, or with every benchmark through `./lumivane bench`.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

npx vitest run --config bench/data_core/vitest.config.ts --reporter=dot || exit 1
if [ -x /usr/bin/chromium ]; then
  node bench/data_core/navigateur.mjs || exit 1
else
  echo "Chromium absent (/usr/bin/chromium) : mesure navigateur ignorée."
fi
