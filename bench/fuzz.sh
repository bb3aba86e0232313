#!/usr/bin/env bash
# Long fuzzing run of the LAN server: 10 million executions or 30 minutes, whichever comes first
# (FUZZ_EXECUTIONS, FUZZ_SECONDES). Prints executions, coverage and crashes as figure lines. A crash
# is copied to tests/fuzz/plantages/, where tests/fuzz/lancer.sh replays it as a test case from then
# on, and fails the run. The corpus kept in the repository (tests/fuzz/corpus) is only read; with
# FUZZ_MINIMISER=1 what the run found is minimised together with it into tests/fuzz/corpus.
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$RACINE/bench/commun/figure.sh"
SORTIE="$RACINE/build-fuzz"
EXECUTIONS="${FUZZ_EXECUTIONS:-10000000}"
SECONDES="${FUZZ_SECONDES:-1800}"
echo "== fuzz long : $EXECUTIONS exécutions ou $SECONDES s"
# Builds the harness (a 1-second run of the short layer).
FUZZ_SECONDES=1 "$RACINE/tests/fuzz/lancer.sh" >/dev/null || { echo "construction ou rejeu en échec"; exit 1; }
rm -rf "$SORTIE/plantages-long"
mkdir -p "$SORTIE/long" "$SORTIE/plantages-long"
cd "$SORTIE" || exit 1
debut=$(date +%s)
# New inputs go to the first folder only: the kept corpus after it is read, never written.
./fuzz_requete -runs="$EXECUTIONS" -max_total_time="$SECONDES" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$SORTIE/plantages-long/" "$SORTIE/long" "$RACINE/tests/fuzz/corpus" \
  >"$SORTIE/long.log" 2>&1
code=$?
duree=$(( $(date +%s) - debut ))
execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$SORTIE/long.log" | grep -oE '[0-9]+$')
cov=$(grep -E '^#[0-9]+' "$SORTIE/long.log" | grep -oE 'cov: [0-9]+' | tail -1 | grep -oE '[0-9]+')
ft=$(grep -E '^#[0-9]+' "$SORTIE/long.log" | grep -oE 'ft: [0-9]+' | tail -1 | grep -oE '[0-9]+')
plantages=$(find "$SORTIE/plantages-long" -type f | wc -l)
figure fuzz "exécutions" "${execs:-?}" "exécutions"
figure fuzz "durée" "$duree" "s"
figure fuzz "exécutions par seconde" "$(awk -v e="${execs:-}" -v d="$duree" 'BEGIN { if (e != "" && d > 0) print e / d; else print "?" }')" "exécutions/s"
figure fuzz "couverture (arêtes, cov)" "${cov:-?}" "arêtes"
figure fuzz "traits (ft)" "${ft:-?}" "traits"
figure fuzz "plantages" "$plantages" "plantages" "= 0"
for f in "$SORTIE"/plantages-long/*; do
  [ -f "$f" ] && cp "$f" "$RACINE/tests/fuzz/plantages/" && echo "  plantage copié : tests/fuzz/plantages/$(basename "$f")"
done
if [ "$code" -ne 0 ] && [ "$plantages" -eq 0 ]; then
  tail -5 "$SORTIE/long.log"; echo "le fuzzer s'est arrêté en erreur (code $code)"; exit 1
fi

if [ "${FUZZ_MINIMISER:-0}" = 1 ]; then
  # Only inputs that add coverage stay.
  rm -rf "$SORTIE/minimal" && mkdir -p "$SORTIE/minimal"
  ./fuzz_requete -merge=1 -max_len=8192 -timeout=10 "$SORTIE/minimal" "$RACINE/tests/fuzz/corpus" "$SORTIE/long" \
    >"$SORTIE/fusion.log" 2>&1 || { tail -5 "$SORTIE/fusion.log"; exit 1; }
  rm -rf "$RACINE/tests/fuzz/corpus" && cp -r "$SORTIE/minimal" "$RACINE/tests/fuzz/corpus"
  echo "  corpus minimisé dans tests/fuzz/corpus"
  figure fuzz "entrées du corpus minimisé" "$(find "$RACINE/tests/fuzz/corpus" -type f | wc -l)" "entrées"
else
  echo "  tests/fuzz/corpus inchangé (FUZZ_MINIMISER=1 pour y minimiser ce que la course a trouvé)"
  # build-fuzz/long keeps the finds of every run until one minimises them.
  figure fuzz "entrées trouvées hors du corpus gardé (build-fuzz/long)" "$(find "$SORTIE/long" -type f | wc -l)" "entrées"
fi
[ "$plantages" -eq 0 ]
