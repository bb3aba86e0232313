#!/usr/bin/env bash
# PBKDF2 at 600 000 iterations in Debian's Chromium: Web Crypto, the fallback of pages without
# Web Crypto (plain-HTTP LAN pages), and the previous pure-script fallback; medians, and ratios to
# Web Crypto measured in the same run (goal for the fallback: ≤ 3×).
# Run alone with `bash bench/pbkdf2.sh`.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1
node --input-type=module -e "
import { lancerBancNavigateur } from './bench/commun/banc-navigateur.mjs';
await lancerBancNavigateur({ banc: 'pbkdf2', page: 'bench/pbkdf2/page', sortie: 'build-bench-pbkdf2', titre: 'PBKDF2 600 000 itérations' });
"
