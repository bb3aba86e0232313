#!/usr/bin/env bash
# Builds the libFuzzer harness of the LAN server with Debian's clang (fuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) straight from the sources, then fuzzes for 60 seconds (FUZZ_SECONDES).
# Exit 0 when no crash was found. A crash leaves its input in build-fuzz/; turn it into a test case.
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
SORTIE="$RACINE/build-fuzz"
mkdir -p "$SORTIE/corpus"
CXX="${CXX_FUZZ:-clang++}"
command -v "$CXX" >/dev/null || { echo "clang++ introuvable (apt-get install clang)"; exit 1; }

SOURCES=("$RACINE"/src/lan/*.cpp "$RACINE"/src/platform/*.cpp "$RACINE/tests/fuzz/souche_fichiers.cpp"
         "$RACINE/tests/fuzz/fuzz_requete.cpp")
"$CXX" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$RACINE/src" "${SOURCES[@]}" -o "$SORTIE/fuzz_requete" -pthread \
  || { echo "Construction du fuzzer impossible"; exit 1; }

# Seeds: one of each kind of input; the corpus kept in the repository (tests/fuzz/corpus,
# minimised by bench/fuzz.sh) adds what longer runs found.
graine() { printf "$2" > "$SORTIE/corpus/$1"; }
graine requete '\x00POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer ta\r\nContent-Length: 60\r\n\r\n{"type":"upsert","table":"clients","op_uuid":"o","record":{"id":"r1"}}'
graine salt '\x02identifiant=gil&x=%%41'
graine rejoindre '\x03{"code":"123456"}'
graine login '\x04{"identifiant":"AWA","pin_hash_hex":"p","mot_de_passe_hash_hex":"m","nouveau_sel_hex":"s","nouveau_pin_hash_hex":"p","nouveau_mdp_hash_hex":"m","code_invite":"123456","device_label":"x"}'
graine mutation '\x07{"type":"upsert","table":"clients","op_uuid":"o2","record":{"id":"r1"},"base_version":2}'
graine suppression '\x07{"type":"delete","table":"clients","op_uuid":"o3","id":"r2"}'
graine revision '\x09{"type":"upsert","table":"clients","op_uuid":"o4","record":{"id":"r4"}}'
graine tentatives '\x0a\x00\x04\x08\x0c\x0c\x0c\x0c\x0c\x0c\x08\x09\xf9\x01\x05'
graine registre '\x0b\x00\x00\x00\x00\x00\xc9\x06\x00\x03\x00\x01'
graine snapshot '\x08{"tables":{"clients":[{"id":"z"}]},"comptes":[],"tombstones":[],"app_nom":"x"}'

cd "$SORTIE"
# Every input that once crashed the server is a test case: each must now run through cleanly.
if compgen -G "$RACINE/tests/fuzz/plantages/*" >/dev/null; then
  "$SORTIE/fuzz_requete" -runs=1 "$RACINE"/tests/fuzz/plantages/* >"$SORTIE/plantages.log" 2>&1 \
    || { tail -30 "$SORTIE/plantages.log"; echo "fuzz : un ancien plantage revient"; exit 1; }
  echo "fuzz : $(ls "$RACINE"/tests/fuzz/plantages | wc -l) anciens plantages rejoués sans erreur"
fi
"$SORTIE/fuzz_requete" -max_total_time="${FUZZ_SECONDES:-60}" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$SORTIE/corpus" "$RACINE/tests/fuzz/corpus" 2>&1 | tail -15
code=${PIPESTATUS[0]}
if [ "$code" -eq 0 ]; then echo "fuzz : aucun plantage"; else echo "fuzz : plantage trouvé (code $code)"; fi
exit "$code"
