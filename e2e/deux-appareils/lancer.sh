#!/usr/bin/env bash
# Two-device scenarios: the desktop program (build/lumivane) in a virtual display with a throw-away
# profile, and Chromium as the team member's phone.
set -uo pipefail
RACINE="$(cd "$(dirname "$0")/../.." && pwd)"
PROFIL="$(mktemp -d /tmp/lumivane-deux-XXXXXX)"
trap 'rm -rf "$PROFIL"' EXIT
export USERPROFILE="$PROFIL/profil" LOCALAPPDATA="$PROFIL/local" XDG_DATA_HOME="$PROFIL/local"
export LUMIVANE_BINAIRE="${LUMIVANE_BINAIRE:-$RACINE/build/lumivane}"
mkdir -p "$USERPROFILE" "$LOCALAPPDATA"
cd "$RACINE" || exit 1
# The whole run is bounded: a hang anywhere ends it.
timeout 600 xvfb-run -a -s "-screen 0 1280x900x24" node "$RACINE/e2e/deux-appareils/deux-appareils.mjs" "$@"
