#!/usr/bin/env bash
# The journal's chain check over 100 000 entries in Debian's Chromium, with each SHA-256 at hand:
# @noble/hashes and hash-wasm side by side in one run (goal: ≤ 3 s), the application's own check
# beside them. Run alone with `bash bench/journal-sha256.sh`.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1
node --input-type=module -e "
import { lancerBancNavigateur } from './bench/commun/banc-navigateur.mjs';
await lancerBancNavigateur({ banc: 'journal-sha256', page: 'bench/journal-sha256/page', sortie: 'build-bench-journal-sha256', titre: 'Chaîne du journal, 100 000 entrées' });
"
