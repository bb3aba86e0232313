# The Windows executable, cross-compiled with mingw-w64 into build-windows/ (sourced by ./lumivane).
# Everything it needs from outside is fetched here once and kept in build-windows/ (never
# committed): Microsoft's WebView2 headers from NuGet, Debian's brotli sources, and the packer and
# the front end from the Linux build.
WINDOWS="$RACINE/build-windows"
VERSION_WEBVIEW2="1.0.4314.35"

# WebView2.h from the Microsoft.Web.WebView2 package, restored by a throw-away project; nlohmann
# beside it, so the cross build never searches the build machine's /usr/include.
preparer_entetes_windows() {
  local entetes="$WINDOWS/entetes"
  [ -f "$entetes/WebView2.h" ] && [ -e "$entetes/nlohmann/json.hpp" ] && return 0
  mkdir -p "$WINDOWS/nuget" "$entetes"
  cat >"$WINDOWS/nuget/webview2.csproj" <<XML
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup><TargetFramework>netstandard2.0</TargetFramework></PropertyGroup>
  <ItemGroup><PackageReference Include="Microsoft.Web.WebView2" Version="$VERSION_WEBVIEW2" /></ItemGroup>
</Project>
XML
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 timeout 600 dotnet restore "$WINDOWS/nuget/webview2.csproj" \
    --packages "$WINDOWS/nuget/paquets" >"$WINDOWS/nuget/restore.log" 2>&1 || {
    cat "$WINDOWS/nuget/restore.log"; echo "Restauration NuGet de WebView2 impossible"; return 1; }
  local inclus="$WINDOWS/nuget/paquets/microsoft.web.webview2/$VERSION_WEBVIEW2/build/native/include"
  cp "$inclus/WebView2.h" "$entetes/" || return 1
  # mingw-w64 spells this header in lower case.
  echo '#include <eventtoken.h>' >"$entetes/EventToken.h"
  ln -sfn /usr/include/nlohmann "$entetes/nlohmann"
}

# Debian's own brotli source package, from a deb-src entry of the same mirror and suites as the
# machine's binary entries.
preparer_brotli_windows() {
  [ -f "$WINDOWS/brotli/c/dec/decode.c" ] && return 0
  if ! apt-cache showsrc brotli 2>/dev/null | grep -q '^Package: brotli'; then
    local sudo=""; [ "$(id -u)" = 0 ] || sudo="sudo"
    local liste=/etc/apt/sources.list.d/lumivane-deb-src.sources
    {
      # deb822 stanzas of Debian's archive, with Types turned into deb-src.
      for f in /etc/apt/sources.list.d/*.sources; do
        [ "$f" = "$liste" ] && continue
        [ -f "$f" ] && awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*debian/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
      done
      # One-line entries.
      [ -f /etc/apt/sources.list ] && grep -E '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
        awk '{ print "Types: deb-src\nURIs: " $2 "\nSuites: " $3 "\nComponents: main\n" }'
    } | $sudo tee "$liste" >/dev/null
    $sudo apt-get update -qq || { echo "apt-get update impossible"; return 1; }
  fi
  local paquet="$WINDOWS/brotli-paquet"
  rm -rf "$paquet" "$WINDOWS/brotli"; mkdir -p "$paquet"
  (cd "$paquet" && apt-get source -qq brotli >/dev/null 2>&1) || { echo "apt-get source brotli impossible"; return 1; }
  local arbre; arbre=$(find "$paquet" -maxdepth 1 -mindepth 1 -type d -name 'brotli-*' | head -1)
  [ -n "$arbre" ] && [ -f "$arbre/c/dec/decode.c" ] || { echo "sources brotli introuvables"; return 1; }
  mv "$arbre" "$WINDOWS/brotli"
}

# build-windows/build/lumivane.exe, tests_hote.exe and lan-harness.exe.
construire_windows() {
  mkdir -p "$WINDOWS"
  preparer_entetes_windows || return 1
  preparer_brotli_windows || return 1
  # The packer runs on this machine and the front end is built once: both come from the Linux build.
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  cmake --build build -j"$(nproc)" --target empaqueteur front || return 1
  cmake -S . -B "$WINDOWS/build" -DCMAKE_TOOLCHAIN_FILE="$RACINE/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DLUMIVANE_FRONT=OFF \
    -DLUMIVANE_EMPAQUETEUR="$RACINE/build/empaqueteur" -DLUMIVANE_SOURCES_BROTLI="$WINDOWS/brotli" \
    -DLUMIVANE_ENTETES="$WINDOWS/entetes" >/dev/null || return 1
  cmake --build "$WINDOWS/build" -j"$(nproc)" || return 1
}
