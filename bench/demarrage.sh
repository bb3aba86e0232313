#!/usr/bin/env bash
# Start-up of the real program under Xvfb beside the floor (a minimal WebKitGTK window of our own,
# bench/demarrage/plancher.cpp, built here into build/bench/), in turns in one run: times from the
# process start to the window mapped, the page loaded, the first paint and the first field
# focusable, for the assistant (fresh profile), the PIN screen, and the PIN screen with 10 000
# contracts; medians, maxima, each step's share, and the goal: first field ≤ 1.3 × floor + 300 ms.
# Needs Xvfb, xev (x11-utils), xwd (x11-apps), WebKitWebDriver and the WebKitGTK headers.
# Knobs: BANC_DEMARRAGE_TOURS (10), BANC_DEMARRAGE_CONTRATS (10 000).
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PROGRAMME="${LUMIVANE_BINAIRE:-$RACINE/build/lumivane}"
[ -x "$PROGRAMME" ] || { echo "programme introuvable : $PROGRAMME (construire d'abord)"; exit 1; }
for outil in xvfb-run xev xwd WebKitWebDriver pkg-config; do
  command -v "$outil" >/dev/null || { echo "$outil introuvable (apt-get install -y xvfb x11-utils x11-apps webkit2gtk-driver pkg-config)"; exit 1; }
done

PLANCHER="$RACINE/build/bench/plancher-demarrage"
SOURCE="$RACINE/bench/demarrage/plancher.cpp"
if [ ! -x "$PLANCHER" ] || [ "$SOURCE" -nt "$PLANCHER" ]; then
  mkdir -p "$(dirname "$PLANCHER")"
  # shellcheck disable=SC2046 # pkg-config's flags are meant to split
  c++ -std=c++20 -O2 -Wall -Wextra -o "$PLANCHER" "$SOURCE" $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1) \
    || { echo "construction du plancher impossible"; exit 1; }
fi

cd "$RACINE" || exit 1
timeout 1800 xvfb-run -a -s "-screen 0 1280x900x24" node "$RACINE/bench/demarrage/mesurer.mjs" "$PROGRAMME" "$PLANCHER"
