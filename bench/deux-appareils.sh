#!/usr/bin/env bash
# Phone change → main database → phone sees the merged record in its snapshot, over 50 edits: the
# real desktop program under Xvfb with a throw-away profile, and Chromium as the phone.
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export LUMIVANE_BINAIRE="${LUMIVANE_BINAIRE:-$RACINE/build/lumivane}"
[ -x "$LUMIVANE_BINAIRE" ] || { echo "programme introuvable : $LUMIVANE_BINAIRE (construire d'abord)"; exit 1; }
PROFIL="$(mktemp -d /tmp/lumivane-banc-deux-XXXXXX)"
trap 'rm -rf "$PROFIL"' EXIT
export USERPROFILE="$PROFIL/profil" LOCALAPPDATA="$PROFIL/local" XDG_DATA_HOME="$PROFIL/local"
mkdir -p "$USERPROFILE" "$LOCALAPPDATA"
cd "$RACINE" || exit 1
echo "== banc deux appareils : latence d'une modification du téléphone"
timeout 900 xvfb-run -a -s "-screen 0 1280x900x24" node "$RACINE/bench/deux_appareils/latence.mjs"
