#!/usr/bin/env bash
# The Linux package layer: builds the .deb from the Linux build (build/lumivane must be built:
# `cmake --build build`), runs lintian on it, installs it with dpkg into a throw-away root (an
# unpacked tree when not run as root), checks its files and its menu entry, and removes it.
# Each step runs under a time-out. Ends with "paquet: N passed, M failed".
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"

OK=0
KO=0
reussi() { OK=$((OK + 1)); echo "ok   $1"; }
echoue() { KO=$((KO + 1)); echo "ÉCHEC $1"; }
verifier() {
  local quoi="$1"; shift
  if "$@"; then reussi "$quoi"; else echoue "$quoi"; fi
}
finir() {
  echo "paquet: $OK passed, $KO failed"
  [ "$KO" -eq 0 ]
  exit $?
}

JOURNAL="$RACINE/build/journal-tests/paquet"
mkdir -p "$JOURNAL"
echo "-- construction du paquet"
if ! RACINE="$RACINE" timeout 600 bash -c 'cd "$RACINE" && source scripts/paquet.sh && construire_paquet' >"$JOURNAL/construction.log" 2>&1; then
  cat "$JOURNAL/construction.log"
  echoue "paquet .deb non construit"
  finir
fi
DEB=$(ls "$RACINE"/build/paquet/zerpal-lumivane_*.deb | head -1)
reussi "paquet construit : $(basename "$DEB") ($(stat -c %s "$DEB") octets)"

echo "-- lintian"
timeout 600 lintian --tag-display-limit 0 "$DEB" >"$JOURNAL/lintian.log" 2>&1
code=$?
cat "$JOURNAL/lintian.log"
verifier "lintian : aucune erreur (code $code)" test -z "$(grep -E '^E: ' "$JOURNAL/lintian.log")" -a "$code" -le 1

echo "-- dépendances"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $DEPENDS"
for lib in libgtk-3-0 libwebkit2gtk-4.1-0; do
  verifier "dépend de $lib" grep -qE "(^|, )$lib( |,|$)" <<<"$DEPENDS"
done
# Package names alone (versions and alternatives aside), none of them a build tool or a -dev.
noms=$(tr ',|' '\n\n' <<<"$DEPENDS" | awk '{ print $1 }')
verifier "aucune dépendance de construction" test -z "$(grep -E -- '-dev$|^(build-essential|cmake|gcc(-[0-9]+)?|g\+\+(-[0-9]+)?|nodejs|npm|pkg-config|dpkg-dev)$' <<<"$noms")"

echo "-- installation dans une racine jetable"
R=$(mktemp -d)
trap 'rm -rf "$R"' EXIT
if [ "$(id -u)" = 0 ]; then
  mkdir -p "$R/var/lib/dpkg/info" "$R/var/lib/dpkg/updates" "$R/var/lib/dpkg/triggers" "$R/var/log"
  : >"$R/var/lib/dpkg/status"
  : >"$R/var/lib/dpkg/available"
  # The libraries come from the build machine, not this empty root: their absence here is expected.
  timeout 300 dpkg --root="$R" --log="$R/var/log/dpkg.log" --force-depends -i "$DEB" >"$JOURNAL/dpkg.log" 2>&1
  code=$?
  verifier "dpkg -i dans la racine jetable (code $code)" test "$code" -eq 0
  verifier "dpkg le dit installé" test "$(dpkg-query --admindir="$R/var/lib/dpkg" -W -f='${Status}' zerpal-lumivane 2>/dev/null)" = "install ok installed"
else
  timeout 300 dpkg-deb -x "$DEB" "$R"
  verifier "paquet dépaqueté (pas root : dpkg --root demande root)" test -d "$R/usr"
fi

BIN="$R/usr/bin/zerpal-lumivane"
DESKTOP="$R/usr/share/applications/com.zerpal.lumivane.desktop"
verifier "exécutable /usr/bin/zerpal-lumivane (0755)" test -x "$BIN" -a "$(stat -c %a "$BIN")" = 755
verifier "exécutable sans symboles de débogage" test -z "$(readelf -S "$BIN" | grep -F .debug_)"
verifier "toutes ses bibliothèques se trouvent sur ce système" test -z "$(ldd "$BIN" | grep 'not found')"
for taille in 16 32 48 64 128 256 512; do
  f="$R/usr/share/icons/hicolor/${taille}x$taille/apps/com.zerpal.lumivane.png"
  verifier "icône $taille×$taille" python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); sys.exit(0 if d[:8]==b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", d[16:24])==(int(sys.argv[2]),)*2 else 1)' "$f" "$taille"
done
verifier "icône SVG" grep -q '<svg' "$R/usr/share/icons/hicolor/scalable/apps/com.zerpal.lumivane.svg"
verifier "page de manuel" test -s "$R/usr/share/man/man1/zerpal-lumivane.1.gz"
verifier "copyright" test -s "$R/usr/share/doc/zerpal-lumivane/copyright"

echo "-- entrée de menu"
cle() { sed -nE "s/^$1=(.*)$/\\1/p" "$DESKTOP" | head -1; }
verifier "entrée de menu présente" test -f "$DESKTOP"
verifier "Name = ZERPAL Lumivane Pro" test "$(cle Name)" = "ZERPAL Lumivane Pro"
verifier "Type = Application" test "$(cle Type)" = "Application"
verifier "Exec lance le programme installé" test -x "$R/usr/bin/$(cle Exec | cut -d' ' -f1)"
verifier "Icon trouvée dans hicolor" test -n "$(find "$R/usr/share/icons/hicolor" -name "$(cle Icon).*" | head -1)"
verifier "Comment en français" grep -qE '^Comment=.*(matériel|caisse)' "$DESKTOP"
verifier "Categories comprend Office" grep -qE '^Categories=.*Office;' "$DESKTOP"
if command -v desktop-file-validate >/dev/null; then
  verifier "desktop-file-validate" timeout 60 desktop-file-validate "$DESKTOP"
fi

if [ "$(id -u)" = 0 ]; then
  echo "-- retrait"
  timeout 300 dpkg --root="$R" --log="$R/var/log/dpkg.log" --force-depends -r zerpal-lumivane >>"$JOURNAL/dpkg.log" 2>&1
  verifier "dpkg -r retire tous ses fichiers" test -z "$(find "$R/usr" -type f 2>/dev/null)"
fi
finir
