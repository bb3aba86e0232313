#!/usr/bin/env bash
# Power cuts, long form: 50 kills of the desktop program in the middle of a burst of 1 000 saves
# (COUPURES), then 20 kills of the LAN server under team changes (COUPURES_LAN). Each kill point is
# reported; the last line of each part gives the totals.
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
echo "== coupures du programme de bureau : ${COUPURES:-50} points"
debut=$(date +%s)
e2e/bureau/coupure.sh "${COUPURES:-50}"; code=$?
echo "  durée : $(( $(date +%s) - debut )) s"
echo "== coupures du serveur LAN : ${COUPURES_LAN:-20} points"
node e2e/bureau/coupure-lan.mjs build/lan-harness "${COUPURES_LAN:-20}" || code=1
exit "$code"
