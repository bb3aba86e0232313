#!/usr/bin/env bash
# Power-cut test of the desktop program (e2e/bureau/coupure.mjs) in a virtual display, on a
# throw-away profile kept across the kills of one run. Argument: number of kill points (5).
set -uo pipefail
RACINE="$(cd "$(dirname "$0")/../.." && pwd)"
PROFIL="$(mktemp -d /tmp/lumivane-coupure-XXXXXX)"
trap 'rm -rf "$PROFIL"' EXIT
export USERPROFILE="$PROFIL/profil" LOCALAPPDATA="$PROFIL/local" XDG_DATA_HOME="$PROFIL/local"
export LUMIVANE_BINAIRE="${LUMIVANE_BINAIRE:-$RACINE/build/lumivane}"
mkdir -p "$USERPROFILE" "$LOCALAPPDATA"
xvfb-run -a -s "-screen 0 1280x900x24" node "$RACINE/e2e/bureau/coupure.mjs" "${1:-5}"
