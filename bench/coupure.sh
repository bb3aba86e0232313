#!/usr/bin/env bash
# Power cuts, long form: 50 kills of the desktop program in the middle of a burst of 1 000 saves
# (COUPURES), then 20 kills of the LAN server under team changes (COUPURES_LAN). Each kill point is
# reported as it passes; the totals of each part are figure lines (goal: no failed kill point).
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
source bench/commun/figure.sh
JOURNAL="$(mktemp)"
trap 'rm -f "$JOURNAL"' EXIT

# name of the part, seconds taken: figures from its closing "bureau: N passed, M failed".
bilan() {
  local totaux reussis echecs
  totaux=$(grep -E '^bureau: [0-9]+ passed, [0-9]+ failed' "$JOURNAL" | tail -1)
  reussis=$(sed -E 's/^bureau: ([0-9]+) passed.*/\1/' <<<"$totaux")
  echecs=$(sed -E 's/.*, ([0-9]+) failed.*/\1/' <<<"$totaux")
  figure coupure "$1 : points réussis" "${reussis:-?}" "points"
  figure coupure "$1 : points en échec" "${echecs:-?}" "points" "= 0"
  figure coupure "$1 : durée" "$2" "s"
}

echo "== coupures du programme de bureau : ${COUPURES:-50} points"
debut=$(date +%s)
e2e/bureau/coupure.sh "${COUPURES:-50}" | tee "$JOURNAL"; code=${PIPESTATUS[0]}
bilan "programme de bureau" $(( $(date +%s) - debut ))

echo "== coupures du serveur LAN : ${COUPURES_LAN:-20} points"
debut=$(date +%s)
node e2e/bureau/coupure-lan.mjs build/lan-harness "${COUPURES_LAN:-20}" | tee "$JOURNAL"; code_lan=${PIPESTATUS[0]}
bilan "serveur LAN" $(( $(date +%s) - debut ))
[ "$code" -eq 0 ] && [ "$code_lan" -eq 0 ]
