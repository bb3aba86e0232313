#!/usr/bin/env bash
# Main device with sharing on, 10 000 records and nothing happening: processor time of the real
# desktop program (host and WebKit processes) over 60 s, under Xvfb through WebKitWebDriver, with
# a throw-away profile. The snapshot requests per second beside nginx are in lan.sh.
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export LUMIVANE_BINAIRE="${LUMIVANE_BINAIRE:-$RACINE/build/lumivane}"
[ -x "$LUMIVANE_BINAIRE" ] || { echo "programme introuvable : $LUMIVANE_BINAIRE (construire d'abord)"; exit 1; }
PROFIL="$(mktemp -d /tmp/lumivane-banc-partage-XXXXXX)"
trap 'rm -rf "$PROFIL"' EXIT
export USERPROFILE="$PROFIL/profil" LOCALAPPDATA="$PROFIL/local" XDG_DATA_HOME="$PROFIL/local"
mkdir -p "$USERPROFILE" "$LOCALAPPDATA"
echo "== banc partage : processeur de l'appareil maître au repos"
timeout $(( ${BANC_CPU_DUREE_S:-60} + 240 )) xvfb-run -a -s "-screen 0 1280x900x24" node "$RACINE/bench/partage/cpu.mjs"
