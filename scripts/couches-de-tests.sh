# Test layers of `./lumivane test`, in order: host (GoogleTest via CTest), host under
# ASan+UBSan, host under TSan (concurrency suite), fuzzing, the Windows build under Wine, type
# check, Vitest, Playwright, desktop window, two devices, power cuts. Each layer adds to the two totals; the run stops at the first red layer
# and always ends with one line "N passed, M failed".
TOTAL_OK=0
TOTAL_KO=0
JOURNAL_TESTS="$RACINE/build/journal-tests"

ajouter() { TOTAL_OK=$((TOTAL_OK + $1)); TOTAL_KO=$((TOTAL_KO + $2)); }

terminer() {
  echo "$TOTAL_OK passed, $TOTAL_KO failed"
  [ "$TOTAL_KO" -eq 0 ] && [ "${1:-0}" -eq 0 ]
  exit $?
}

# Runs a layer, records its counts; a failing layer ends the run.
couche() {
  local nom="$1"; shift
  echo "== $nom"
  local sortie="$JOURNAL_TESTS/$nom.log"
  "$@" 2>&1 | tee "$sortie"
  local code=${PIPESTATUS[0]}
  sed -i 's/\x1b\[[0-9;]*[A-Za-z]//g' "$sortie"
  local ok ko
  read -r ok ko < <(compter_"${nom//-/_}" "$sortie")
  ok=${ok:-0}; ko=${ko:-0}
  if [ "$code" -ne 0 ] && [ "$ko" -eq 0 ]; then ko=1; fi
  ajouter "$ok" "$ko"
  echo "-- $nom : $ok réussis, $ko en échec"
  if [ "$code" -ne 0 ] || [ "$ko" -ne 0 ]; then terminer 1; fi
}

compter_ctest() {   # "100% tests passed, 0 tests failed out of 42"
  local l; l=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
  local ko tot; ko=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$l"); tot=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$l")
  [ -n "$l" ] && echo "$((tot - ko)) $ko" || echo "0 0"
}
compter_hote() { compter_ctest "$1"; }
compter_hote_asan() { compter_ctest "$1"; }
compter_hote_tsan() { compter_ctest "$1"; }
compter_un() { echo "1 0"; }
compter_wine() {   # scripts/couche-wine.sh prints "wine: N passed, M failed"
  local l; l=$(grep -E '^wine: [0-9]+ passed, [0-9]+ failed' "$1" | tail -1)
  [ -n "$l" ] && sed -E 's/wine: ([0-9]+) passed, ([0-9]+) failed/\1 \2/' <<<"$l" || echo "0 0"
}
compter_fuzz() { compter_un; }
compter_types() { compter_un; }
compter_vitest() {   # "      Tests  12 passed | 1 failed (13)"
  local l; l=$(grep -E '^\s*Tests\s' "$1" | tail -1)
  local ok ko; ok=$(grep -oE '[0-9]+ passed' <<<"$l" | grep -oE '[0-9]+'); ko=$(grep -oE '[0-9]+ failed' <<<"$l" | grep -oE '[0-9]+')
  echo "${ok:-0} ${ko:-0}"
}
compter_playwright() {   # "  12 passed (30s)" / "  1 failed"
  local ok ko; ok=$(grep -E '^\s+[0-9]+ passed' "$1" | tail -1 | grep -oE '[0-9]+' | head -1)
  ko=$(grep -E '^\s+[0-9]+ failed' "$1" | tail -1 | grep -oE '[0-9]+' | head -1)
  echo "${ok:-0} ${ko:-0}"
}
compter_coupure() { compter_bureau "$1"; }
compter_coupure_lan() { compter_bureau "$1"; }
compter_bureau() {   # the desktop harness prints "bureau: N passed, M failed"
  local l; l=$(grep -E '^bureau: [0-9]+ passed, [0-9]+ failed' "$1" | tail -1)
  [ -n "$l" ] && sed -E 's/bureau: ([0-9]+) passed, ([0-9]+) failed/\1 \2/' <<<"$l" || echo "0 0"
}

compter_deux_appareils() {   # the two-device run prints "deux-appareils: N passed, M failed"
  local l; l=$(grep -E '^deux-appareils: [0-9]+ passed, [0-9]+ failed' "$1" | tail -1)
  [ -n "$l" ] && sed -E 's/deux-appareils: ([0-9]+) passed, ([0-9]+) failed/\1 \2/' <<<"$l" || echo "0 0"
}

lancer_toutes_les_couches() {
  mkdir -p "$JOURNAL_TESTS"
  couche hote ctest --test-dir build --output-on-failure -j2
  # Sanitizer builds pack the dist/ already built above and need no window.
  cmake -S . -B build-asan -DLUMIVANE_SANITIZE=ON -DLUMIVANE_FRONT=OFF -DLUMIVANE_FENETRE=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null || terminer 1
  cmake --build build-asan -j"$(nproc)" >/dev/null || { echo "Construction ASan impossible"; terminer 1; }
  couche hote-asan ctest --test-dir build-asan --output-on-failure -j2
  if [ -x tests/tsan.sh ]; then couche hote-tsan tests/tsan.sh; fi
  if [ -x tests/fuzz/lancer.sh ]; then couche fuzz tests/fuzz/lancer.sh; fi
  couche wine scripts/couche-wine.sh
  couche types npx tsc --noEmit -p tsconfig.json
  couche vitest npx vitest run
  if compgen -G "e2e/*.spec.ts" >/dev/null; then couche playwright npx playwright test; fi
  if [ -x e2e/bureau/lancer.sh ]; then couche bureau e2e/bureau/lancer.sh; fi
  if [ -x e2e/deux-appareils/lancer.sh ]; then couche deux-appareils e2e/deux-appareils/lancer.sh; fi
  # Power cuts, short form (the long ones are in bench/coupure.sh): 5 kills of the desktop
  # program in the middle of a burst of saves, 3 kills of the LAN server under team changes.
  if [ -x e2e/bureau/coupure.sh ]; then couche coupure e2e/bureau/coupure.sh 5; fi
  if [ -x build/lan-harness ]; then couche coupure-lan node e2e/bureau/coupure-lan.mjs build/lan-harness 3; fi
  terminer 0
}
