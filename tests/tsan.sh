#!/usr/bin/env bash
# Builds the host tests with ThreadSanitizer and runs the LAN server's concurrency suites
# (many clients, host commands, stops and starts at once) and the shell's command queue.
# Ends with ctest's summary line.
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
cmake -S . -B build-tsan -DLUMIVANE_TSAN=ON -DLUMIVANE_FRONT=OFF -DLUMIVANE_FENETRE=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || { echo "Configuration TSan impossible"; exit 1; }
cmake --build build-tsan -j"$(nproc)" --target tests_hote >/dev/null || { echo "Construction TSan impossible"; exit 1; }
# halt_on_error: a race fails the test that showed it.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
ctest --test-dir build-tsan --output-on-failure -j2 \
  -R '^(LanConcurrence|LanBoucle|LanRedemarrage|LanPorts|ShellNeutre)\.'
