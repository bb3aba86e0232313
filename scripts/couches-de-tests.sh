# Test layers of `./lumivane test` (sourced by ./lumivane).
#
# The quick layers come first (types, Vitest, host CTest), then the slow ones. A red layer does
# not stop the run: every layer runs, a layer whose build failed is marked "non lancée", and the
# run ends with a table of the layers (counts and times) and the one closing line
# "N passed, M failed" over all of them. A failed build counts as one failure.
#
#   ./lumivane test              every layer
#   ./lumivane test rapide       types, Vitest and host CTest only
#   ./lumivane test NAME…        the named layers only (names in COUCHES below)
#
# Each layer's output is kept in build/journal-tests/NAME.log. Each layer is bounded by a time-out
# (LIMITE_COUCHE_S, 30 minutes unless set), so nothing hangs the run.

JOURNAL_TESTS="$RACINE/build/journal-tests"
LIMITE_COUCHE_S="${LIMITE_COUCHE_S:-1800}"

# Every layer in running order, each with the build it needs ("-" when none) and what it is.
COUCHES=(
  "types          -       tsc --noEmit, règles d'import (dependency-cruiser)"
  "vitest         -       Vitest (front end)"
  "hote           hote    GoogleTest via CTest"
  "modele         hote    modèle aléatoire du chemin d'équipe (serveur LAN réel)"
  "playwright     hote    Playwright sur Chromium"
  "bureau         hote    fenêtre de bureau (WebKitGTK sous Xvfb)"
  "deux-appareils hote    appareil maître + téléphone d'équipe"
  "coupure        hote    coupures de courant du programme de bureau"
  "coupure-lan    hote    coupures du serveur LAN"
  "hote-asan      asan    GoogleTest sous ASan+UBSan"
  "hote-tsan      -       GoogleTest sous TSan (concurrence)"
  "fuzz           -       fuzzing du serveur LAN (rejeu + 60 s)"
  "wine           -       construction Windows sous Wine, installateur"
  "paquet         hote    paquet Debian (lintian, installation d'essai)"
)
COUCHES_RAPIDES=(types vitest hote)

declare -A CONSTRUCTION=()      # build name -> 0 built, 1 failed
declare -a BILAN=()             # "name|ok|ko|seconds|state"
TOTAL_OK=0
TOTAL_KO=0

# ---- builds -----------------------------------------------------------------------------------

construire_hote() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null && cmake --build build -j"$(nproc)"
}
# Sanitizer builds pack the dist/ the host build makes and need no window.
construire_asan() {
  construction hote || return 1
  cmake -S . -B build-asan -DLUMIVANE_SANITIZE=ON -DLUMIVANE_FRONT=OFF -DLUMIVANE_FENETRE=OFF \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null && cmake --build build-asan -j"$(nproc)" >/dev/null
}

# Builds NAME once per run; later calls answer from the first.
construction() {
  local nom="$1"
  [ "$nom" = "-" ] && return 0
  if [ -z "${CONSTRUCTION[$nom]:-}" ]; then
    echo "== construction $nom"
    local debut=$SECONDS
    mkdir -p "$JOURNAL_TESTS"
    if "construire_${nom}" > >(tee "$JOURNAL_TESTS/construction-$nom.log") 2>&1; then
      CONSTRUCTION[$nom]=0
      BILAN+=("construction $nom|0|0|$((SECONDS - debut))|faite")
    else
      CONSTRUCTION[$nom]=1
      echo "!! construction $nom impossible (journal : build/journal-tests/construction-$nom.log)"
      BILAN+=("construction $nom|0|1|$((SECONDS - debut))|en échec")
      ajouter 0 1
    fi
  fi
  return "${CONSTRUCTION[$nom]}"
}

# ---- counting ---------------------------------------------------------------------------------

ajouter() { TOTAL_OK=$((TOTAL_OK + $1)); TOTAL_KO=$((TOTAL_KO + $2)); }

# The harness scripts end with "<name>: N passed, M failed".
compter_ligne() {   # file, prefix
  local l; l=$(grep -E "^$2: [0-9]+ passed, [0-9]+ failed" "$1" | tail -1)
  [ -n "$l" ] && sed -E "s/^$2: ([0-9]+) passed, ([0-9]+) failed.*/\1 \2/" <<<"$l" || echo "0 0"
}
compter_ctest() {   # "100% tests passed, 0 tests failed out of 42"
  local l; l=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
  local ko tot; ko=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$l"); tot=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$l")
  [ -n "$l" ] && echo "$((tot - ko)) $ko" || echo "0 0"
}
compter_vitest() {   # "      Tests  12 passed | 1 failed (13)"
  local l; l=$(grep -E '^\s*Tests\s' "$1" | tail -1)
  local ok ko; ok=$(grep -oE '[0-9]+ passed' <<<"$l" | grep -oE '[0-9]+'); ko=$(grep -oE '[0-9]+ failed' <<<"$l" | grep -oE '[0-9]+')
  echo "${ok:-0} ${ko:-0}"
}
compter_playwright() {   # "  12 passed (30s)" / "  1 failed" / "  1 flaky"
  local ok ko fl
  ok=$(grep -E '^\s+[0-9]+ passed' "$1" | tail -1 | grep -oE '[0-9]+' | head -1)
  ko=$(grep -E '^\s+[0-9]+ failed' "$1" | tail -1 | grep -oE '[0-9]+' | head -1)
  fl=$(grep -E '^\s+[0-9]+ flaky' "$1" | tail -1 | grep -oE '[0-9]+' | head -1)
  echo "${ok:-0} $(( ${ko:-0} + ${fl:-0} ))"
}
compter() {   # layer name, log file, exit code -> "ok ko"
  case "$1" in
    types|fuzz) [ "$3" -eq 0 ] && echo "1 0" || echo "0 1" ;;
    vitest|modele) compter_vitest "$2" ;;
    playwright) compter_playwright "$2" ;;
    hote|hote-asan|hote-tsan) compter_ctest "$2" ;;
    bureau|coupure|coupure-lan) compter_ligne "$2" bureau ;;
    *) compter_ligne "$2" "$1" ;;
  esac
}

# ---- the layers -------------------------------------------------------------------------------

# tsc, then the import rules (.dependency-cruiser.cjs, the twin of README's picture of the layers);
# both run whatever the other says, any violation fails the layer, and the layer is one count.
types_et_regles() {
  local tsc=0 regles=0
  npx tsc --noEmit -p tsconfig.json || tsc=1
  echo "== règles d'import (dependency-cruiser)"
  npx depcruise --config .dependency-cruiser.cjs --output-type err frontend || regles=1
  return $((tsc | regles))
}

# The command of each layer (run from the repository's root).
commande_couche() {
  case "$1" in
    types) types_et_regles ;;
    vitest) npx vitest run ;;
    hote) ctest --test-dir build --output-on-failure -j2 ;;
    modele) npx vitest run --config vitest.modele.config.ts ;;
    playwright) npx playwright test ;;
    bureau) e2e/bureau/lancer.sh ;;
    deux-appareils) e2e/deux-appareils/lancer.sh ;;
    # Power cuts, short form (the long ones are in bench/coupure.sh): 5 kills of the desktop
    # program in the middle of a burst of saves, 3 kills of the LAN server under team changes.
    coupure) e2e/bureau/coupure.sh 5 ;;
    coupure-lan) node e2e/bureau/coupure-lan.mjs build/lan-harness 3 ;;
    hote-asan) ctest --test-dir build-asan --output-on-failure -j2 ;;
    hote-tsan) tests/tsan.sh ;;
    fuzz) tests/fuzz/lancer.sh ;;
    wine) scripts/couche-wine.sh ;;
    paquet) scripts/couche-paquet.sh ;;
    *) echo "couche inconnue : $1"; return 2 ;;
  esac
}

# Runs one layer, bounded in time; a red layer is recorded and the run goes on.
couche() {
  local nom="$1" besoin="$2"
  echo
  echo "== $nom"
  if ! construction "$besoin"; then
    echo "-- $nom : non lancée (construction $besoin en échec)"
    BILAN+=("$nom|0|0|0|non lancée")
    return
  fi
  local sortie="$JOURNAL_TESTS/$nom.log" debut=$SECONDS
  # Its own process group under `timeout`: at the limit the whole layer goes, children included.
  timeout --kill-after=30 "$LIMITE_COUCHE_S" bash -c "$(declare -f commande_couche types_et_regles); commande_couche $nom" 2>&1 | tee "$sortie"
  local code=${PIPESTATUS[0]} duree=$((SECONDS - debut))
  sed -i 's/\x1b\[[0-9;]*[A-Za-z]//g' "$sortie"
  local ok ko
  read -r ok ko < <(compter "$nom" "$sortie" "$code")
  ok=${ok:-0}; ko=${ko:-0}
  [ "$code" -eq 124 ] && echo "!! $nom : limite de ${LIMITE_COUCHE_S} s atteinte"
  if [ "$code" -ne 0 ] && [ "$ko" -eq 0 ]; then ko=1; fi
  ajouter "$ok" "$ko"
  local etat="réussie"; [ "$ko" -ne 0 ] && etat="en échec"
  BILAN+=("$nom|$ok|$ko|$duree|$etat")
  echo "-- $nom : $ok réussis, $ko en échec ($duree s)"
}

besoin_de() {   # the build a layer needs
  local l
  for l in "${COUCHES[@]}"; do
    read -r n b _ <<<"$l"
    [ "$n" = "$1" ] && { echo "$b"; return 0; }
  done
  return 1
}

# The table of layers, then the closing line (always the last line printed).
terminer() {
  echo
  echo "== Bilan des couches"
  printf '%-24s %9s %8s %8s  %s\n' "couche" "réussis" "échecs" "durée" "état"
  local ligne n ok ko d e
  for ligne in "${BILAN[@]}"; do
    IFS='|' read -r n ok ko d e <<<"$ligne"
    printf '%-24s %9s %8s %6s s  %s\n' "$n" "$ok" "$ko" "$d" "$e"
  done
  echo "$TOTAL_OK passed, $TOTAL_KO failed"
  [ "$TOTAL_KO" -eq 0 ]
}

# Arguments: nothing (every layer), "rapide", or layer names.
lancer_toutes_les_couches() {
  mkdir -p "$JOURNAL_TESTS"
  local noms=() n b l
  if [ $# -eq 0 ]; then
    for l in "${COUCHES[@]}"; do read -r n _ <<<"$l"; noms+=("$n"); done
  elif [ "$1" = "rapide" ]; then
    noms=("${COUCHES_RAPIDES[@]}")
  else
    for n in "$@"; do
      besoin_de "$n" >/dev/null || { echo "couche inconnue : $n"; lister_couches; return 2; }
      noms+=("$n")
    done
  fi
  for n in "${noms[@]}"; do couche "$n" "$(besoin_de "$n")"; done
  terminer
}

lister_couches() {
  echo "couches :"
  local l n b d
  for l in "${COUCHES[@]}"; do read -r n b d <<<"$l"; printf '  %-16s %s\n' "$n" "$d"; done
}
