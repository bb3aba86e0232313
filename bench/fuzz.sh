#!/usr/bin/env bash
# Long fuzzing run of the LAN server: 10 million executions or 30 minutes, whichever comes first
# (FUZZ_EXECUTIONS, FUZZ_SECONDES). Reports executions, coverage and crashes, then minimises the
# corpus into tests/fuzz/corpus (kept in the repository). A crash is copied to
# tests/fuzz/plantages/, where tests/fuzz/lancer.sh replays it as a test case from then on.
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SORTIE="$RACINE/build-fuzz"
EXECUTIONS="${FUZZ_EXECUTIONS:-10000000}"
SECONDES="${FUZZ_SECONDES:-1800}"
echo "== fuzz long : $EXECUTIONS exécutions ou $SECONDES s"
# Builds the harness (a 1-second run of the short layer).
FUZZ_SECONDES=1 "$RACINE/tests/fuzz/lancer.sh" >/dev/null || { echo "construction ou rejeu en échec"; exit 1; }
mkdir -p "$SORTIE/long" "$SORTIE/plantages-long"
cd "$SORTIE"
debut=$(date +%s)
./fuzz_requete -runs="$EXECUTIONS" -max_total_time="$SECONDES" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$SORTIE/plantages-long/" "$SORTIE/long" "$RACINE/tests/fuzz/corpus" \
  >"$SORTIE/long.log" 2>&1
code=$?
duree=$(( $(date +%s) - debut ))
execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$SORTIE/long.log" | grep -oE '[0-9]+$')
cov=$(grep -E '^#[0-9]+' "$SORTIE/long.log" | grep -oE 'cov: [0-9]+' | tail -1 | grep -oE '[0-9]+')
ft=$(grep -E '^#[0-9]+' "$SORTIE/long.log" | grep -oE 'ft: [0-9]+' | tail -1 | grep -oE '[0-9]+')
plantages=$(find "$SORTIE/plantages-long" -type f | wc -l)
printf '  %-40s %12s\n' "exécutions" "${execs:-?}" "durée (s)" "$duree" "couverture (arêtes, cov)" "${cov:-?}" \
  "traits (ft)" "${ft:-?}" "plantages" "$plantages"
for f in "$SORTIE"/plantages-long/*; do
  [ -f "$f" ] && cp "$f" "$RACINE/tests/fuzz/plantages/" && echo "  plantage copié : tests/fuzz/plantages/$(basename "$f")"
done
# Minimises what the run found together with the kept corpus: only inputs that add coverage stay.
rm -rf "$SORTIE/minimal" && mkdir -p "$SORTIE/minimal"
./fuzz_requete -merge=1 -max_len=8192 -timeout=10 "$SORTIE/minimal" "$RACINE/tests/fuzz/corpus" "$SORTIE/long" \
  >"$SORTIE/fusion.log" 2>&1 || { tail -5 "$SORTIE/fusion.log"; exit 1; }
rm -rf "$RACINE/tests/fuzz/corpus" && cp -r "$SORTIE/minimal" "$RACINE/tests/fuzz/corpus"
echo "  corpus minimisé : $(ls "$RACINE/tests/fuzz/corpus" | wc -l) entrées dans tests/fuzz/corpus"
[ "$code" -eq 0 ] && [ "$plantages" -eq 0 ]
