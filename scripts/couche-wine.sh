#!/usr/bin/env bash
# The Windows layer of `./lumivane test`: cross-builds the Windows programs (scripts/windows.sh)
# and runs what can run here under Wine, each run under a time-out, in a Wine prefix of its own
# inside build-windows/:
#   1. tests_hote.exe: the whole host GoogleTest suite, on Winsock and the Windows file system;
#   2. lan-harness.exe starts the LAN server, and curl from Linux reads /api/wifi/info on 127.0.0.1;
#   3. lumivane.exe finds no WebView2 runtime (Wine has none), says so and exits cleanly;
#   4. the executable's headers: GUI subsystem, manifest and version resource, the six-image icon,
#      and no DLL outside Windows' own;
#   5. the installer, in a fresh prefix of its own: an earlier version installed silently, a data
#      file written, this version installed over it (files, shortcuts, uninstall key, the firewall
#      commands as netsh received them, the data file kept);
#   6. the window: a stand-in WebView2 runtime (tests/wine/webview2-doublure) registered where the
#      real one registers, the installed lumivane.exe run under Xvfb, the stand-in's journal read;
#   7. the silent uninstaller: program, shortcuts, key and firewall rule gone, data kept.
# Ends with "wine: N passed, M failed" (the GoogleTest cases plus one per check).
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE"
source "$RACINE/scripts/windows.sh"

construire_windows || { echo "wine: 0 passed, 1 failed"; exit 1; }
SORTIE="$WINDOWS/build"
EXE="$SORTIE/lumivane.exe"
JOURNAL="$WINDOWS/journal"
mkdir -p "$JOURNAL"

export WINEPREFIX="$WINDOWS/wine" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers: nothing here needs them, and they would ask.
# winemenubuilder would copy the installer's shortcuts into this machine's own menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine)

OK=0
KO=0
reussi() { OK=$((OK + 1)); echo "ok   $1"; }
echoue() { KO=$((KO + 1)); echo "ÉCHEC $1"; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "-- préfixe Wine"
  timeout 300 "$WINE" wineboot --init >/dev/null 2>&1 || echo "wineboot : code $?"
  timeout 60 /usr/lib/wine/wineserver -w 2>/dev/null || true
fi

# 1. The host suite. GoogleTest's own summary gives the counts. Two cases are left to Linux: they
# open hundreds of connections one by one (500 idle ones; 800 trickling ones), which takes Wine
# about 45 ms each here (each a round trip to wineserver), far past the cases' waits, so they
# would measure Wine rather than the server.
echo "-- tests_hote.exe"
SANS_WINE="LanCharge.ConnexionsInactivesNeBloquentPasLesAutres:LanReseauHostile.HuitCentsConnexionsQuiTrainentUnClientEstServi"
timeout 900 "$WINE" "$SORTIE/tests_hote.exe" --gtest_brief=1 --gtest_filter="-$SANS_WINE" 2>&1 | tee "$JOURNAL/tests_hote.log" | grep -v '^\s*$' | tail -40
code=${PIPESTATUS[0]}
passes=$(grep -oE '^\[  PASSED  \] [0-9]+' "$JOURNAL/tests_hote.log" | grep -oE '[0-9]+$' | tail -1)
echecs=$(grep -oE '^\[  FAILED  \] [0-9]+ tests?,' "$JOURNAL/tests_hote.log" | grep -oE '[0-9]+' | tail -1)
OK=$((OK + ${passes:-0}))
KO=$((KO + ${echecs:-0}))
if [ "$code" -ne 0 ] && [ "${echecs:-0}" -eq 0 ]; then echoue "tests_hote.exe (code $code, sans résumé)"; fi

# 2. The LAN server on Winsock, reached from Linux.
echo "-- lan-harness.exe + curl"
T=$(mktemp -d)
mkfifo "$T/entree"
timeout 120 "$WINE" "$SORTIE/lan-harness.exe" <"$T/entree" >"$T/sortie" 2>"$T/erreurs" &
HARNESS=$!
exec 3>"$T/entree"
echo '{"cmd":"demarrer_serveur_wifi","args":{"port":0,"snapshotJson":"{}"}}' >&3
port=""
for _ in $(seq 600); do
  [ -s "$T/sortie" ] && break
  kill -0 "$HARNESS" 2>/dev/null || break
  sleep 0.1
done
port=$(head -1 "$T/sortie" | python3 -c 'import json,sys; print(json.loads(json.loads(sys.stdin.readline())["result"])["port"])' 2>/dev/null)
if [ -n "$port" ] && curl -s --max-time 10 "http://127.0.0.1:$port/api/wifi/info" >"$T/info.json" &&
   python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if isinstance(d, dict) and d else 1)' "$T/info.json"; then
  reussi "lan-harness.exe répond à /api/wifi/info sur 127.0.0.1:$port : $(head -c 160 "$T/info.json")"
else
  echoue "lan-harness.exe : $(head -c 300 "$T/sortie") $(head -c 300 "$T/erreurs")"
fi
exec 3>&-
wait "$HARNESS" 2>/dev/null
rm -rf "$T"

# 3. No WebView2 runtime: the message, and a clean exit (code 1, no crash, no hang).
echo "-- lumivane.exe sans runtime WebView2"
LUMIVANE_SANS_DIALOGUE=1 timeout 120 "$WINE" "$EXE" >"$JOURNAL/lumivane.out" 2>"$JOURNAL/lumivane.err"
code=$?
if [ "$code" -eq 1 ] && grep -q "Erreur au démarrage de l'application ZERPAL: Microsoft Edge WebView2 Runtime introuvable" "$JOURNAL/lumivane.err"; then
  reussi "lumivane.exe : $(head -1 "$JOURNAL/lumivane.err")"
else
  echoue "lumivane.exe : code $code, $(head -c 400 "$JOURNAL/lumivane.err")"
fi

# 4. What the executable says of itself.
echo "-- en-têtes de lumivane.exe"
OBJDUMP=x86_64-w64-mingw32-objdump
"$OBJDUMP" -p "$EXE" >"$JOURNAL/objdump.txt"
dlls=$(grep -oE 'DLL Name: .*' "$JOURNAL/objdump.txt" | sed 's/DLL Name: //' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
etrangeres=""
for d in $dlls; do
  case "$d" in
    kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|shlwapi.dll|ws2_32.dll|bcrypt.dll|version.dll|msvcrt.dll|api-ms-win-*) ;;
    *) etrangeres="$etrangeres $d" ;;
  esac
done
[ -z "$etrangeres" ] && reussi "DLL importées, toutes de Windows : $dlls" || echoue "DLL hors de Windows :$etrangeres"
grep -qE '^Subsystem\s+0+2\s' "$JOURNAL/objdump.txt" && reussi "sous-système GUI (Windows)" || echoue "sous-système : $(grep Subsystem "$JOURNAL/objdump.txt")"
# The resources: a version table with the identity, the manifest (common controls 6, DPI), the icon.
x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$EXE" "$JOURNAL/ressources.bin" 2>/dev/null
texte16=$(iconv -f UTF-16LE -t UTF-8 -c <"$JOURNAL/ressources.bin" 2>/dev/null | tr -d '\0')
version_ressource="$(node -p "require('$RACINE/package.json').version").0"
if grep -q 'ProductName' <<<"$texte16" && grep -q 'ZERPAL Lumivane Pro' <<<"$texte16" && grep -q 'zerpal' <<<"$texte16" &&
   grep -qF "$version_ressource" <<<"$texte16"; then
  reussi "ressource de version (ProductName, CompanyName, $version_ressource)"
else
  echoue "ressource de version absente ou incomplète"
fi
if grep -qa 'Microsoft.Windows.Common-Controls' "$JOURNAL/ressources.bin" && grep -qa 'version="6.0.0.0"' "$JOURNAL/ressources.bin" &&
   grep -qa 'PerMonitorV2' "$JOURNAL/ressources.bin"; then
  reussi "manifeste (contrôles communs 6.0.0.0, DPI par moniteur)"
else
  echoue "manifeste absent ou incomplet"
fi
wrestool -l "$EXE" >"$JOURNAL/wrestool.txt" 2>&1
images=$(grep -c -- '--type=3 ' "$JOURNAL/wrestool.txt")
[ "$images" -eq 6 ] && grep -q -- '--type=14 ' "$JOURNAL/wrestool.txt" && reussi "icône de six images" ||
  echoue "icône : $images image(s) ($(tr '\n' ' ' <"$JOURNAL/wrestool.txt" | head -c 300))"

printf "Taille de lumivane.exe : %s octets\n" "$(stat -c %s "$EXE")"
timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true

source "$RACINE/scripts/couche-wine-installation.sh"

echo "wine: $OK passed, $KO failed"
[ "$KO" -eq 0 ]
