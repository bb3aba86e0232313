#!/usr/bin/env bash
# Runs the desktop scenarios against build/lumivane in a virtual display, with a throw-away
# profile so the user's real data is never touched.
set -uo pipefail
RACINE="$(cd "$(dirname "$0")/../.." && pwd)"
PROFIL="$(mktemp -d /tmp/lumivane-bureau-XXXXXX)"
trap 'rm -rf "$PROFIL"' EXIT
export USERPROFILE="$PROFIL/profil" LOCALAPPDATA="$PROFIL/local" XDG_DATA_HOME="$PROFIL/local"
# LUMIVANE_BINAIRE may name another program (the harness's own check that a failed start fails fast).
export LUMIVANE_BINAIRE="${LUMIVANE_BINAIRE:-$RACINE/build/lumivane}"
mkdir -p "$USERPROFILE" "$LOCALAPPDATA"
# Not exec: the trap above must still remove the throw-away profile.
xvfb-run -a -s "-screen 0 1280x900x24" node "$RACINE/e2e/bureau/bureau.mjs" "$@"
