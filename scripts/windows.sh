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
    grep -iE "error|erreur" "$WINDOWS/nuget/restore.log" | tail -5
    echo "Téléchargement impossible : paquet NuGet Microsoft.Web.WebView2 $VERSION_WEBVIEW2 depuis nuget.org (journal : $WINDOWS/nuget/restore.log)."
    return 1; }
  local inclus="$WINDOWS/nuget/paquets/microsoft.web.webview2/$VERSION_WEBVIEW2/build/native/include"
  cp "$inclus/WebView2.h" "$entetes/" || return 1
  # mingw-w64 spells this header in lower case.
  echo '#include <eventtoken.h>' >"$entetes/EventToken.h"
  ln -sfn /usr/include/nlohmann "$entetes/nlohmann"
}

# Debian's own brotli source package. apt runs on a configuration of its own inside
# build-windows/apt/: deb-src entries for the main archive only (the security suite's pool does
# not serve every source there, and answers 404), its own lists and cache, so nothing is written
# outside build-windows/ and nothing a previous run left in /etc/apt counts.
VERSION_BROTLI="1.0.9-2"
APT_WINDOWS="$WINDOWS/apt"

# "URI<TAB>suites<TAB>Signed-By" of the machine's main Debian archive (not its security suite),
# from deb822 stanzas or one-line entries; Debian's own mirror for this release when none is found.
depot_debian() {
  local trouve
  trouve=$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v RS= '
        /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*debian/ && !/(^|\n)URIs:[^\n]*security/ {
          uri = ""; suites = ""; cle = ""
          n = split($0, l, "\n")
          for (i = 1; i <= n; i++) {
            if (l[i] ~ /^URIs:/) { uri = l[i]; sub(/^URIs:[ \t]*/, "", uri); sub(/[ \t].*/, "", uri) }
            if (l[i] ~ /^Suites:/) { suites = l[i]; sub(/^Suites:[ \t]*/, "", suites) }
            if (l[i] ~ /^Signed-By:/) { cle = l[i]; sub(/^Signed-By:[ \t]*/, "", cle) }
          }
          gardees = ""
          m = split(suites, s, /[ \t]+/)
          for (j = 1; j <= m; j++) if (s[j] != "" && s[j] !~ /-security$/) gardees = gardees (gardees ? " " : "") s[j]
          if (uri != "" && gardees != "") { printf "%s\t%s\t%s\n", uri, gardees, cle; exit }
        }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -E 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" && $2 ~ /debian/ && $2 !~ /security/ && $3 !~ /-security$/ { printf "%s\t%s\t\n", $2, $3; exit }'
    done
  )
  trouve=$(head -1 <<<"$trouve")
  if [ -z "$trouve" ]; then
    local nom; nom=$(. /etc/os-release 2>/dev/null; echo "${VERSION_CODENAME:-bookworm}")
    trouve=$(printf 'http://deb.debian.org/debian\t%s\t' "$nom")
  fi
  printf '%s\n' "$trouve"
}

# apt with the configuration of build-windows/apt/, under a time-out of $1 seconds. As root, apt
# hands downloads to its "_apt" user, who cannot write into this tree: root downloads them itself.
apt_windows() {
  local delai="$1"; shift
  local options=(-o Dir::Etc::SourceList="$APT_WINDOWS/sources.list" -o Dir::Etc::SourceParts="$APT_WINDOWS/sources.list.d"
    -o Dir::State::Lists="$APT_WINDOWS/lists" -o Dir::Cache="$APT_WINDOWS/cache" -o APT::Get::Only-Source=true)
  [ "$(id -u)" = 0 ] && options+=(-o APT::Sandbox::User=root)
  timeout "$delai" apt-get -q "${options[@]}" "$@"
}

preparer_brotli_windows() {
  if [ -f "$WINDOWS/brotli/c/dec/decode.c" ] && [ -f "$WINDOWS/brotli/.version-lumivane" ]; then return 0; fi
  # An earlier version of this script added a deb-src list to the machine's apt, security suite
  # included; apt no longer reads it for this build, and the machine's own updates should not either.
  local ancienne=/etc/apt/sources.list.d/lumivane-deb-src.sources
  if [ -f "$ancienne" ] && [ -w "$ancienne" ]; then
    rm -f "$ancienne" && echo "-- $ancienne retirée (plus utilisée)"
  fi
  local uri suites cle
  IFS=$'\t' read -r uri suites cle < <(depot_debian)
  rm -rf "$APT_WINDOWS"
  mkdir -p "$APT_WINDOWS/sources.list.d" "$APT_WINDOWS/lists/partial" "$APT_WINDOWS/cache/archives/partial"
  : >"$APT_WINDOWS/sources.list"
  {
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $suites"
    echo "Components: main"
    [ -n "$cle" ] && echo "Signed-By: $cle"
  } >"$APT_WINDOWS/sources.list.d/debian-src.sources"
  local journal="$APT_WINDOWS/journal.log"
  local quoi="sources Debian du paquet brotli depuis $uri ($suites)"
  if ! apt_windows 300 update >"$journal" 2>&1; then
    echo "Téléchargement impossible : index des $quoi."
    grep -E '^(E|W):|Err' "$journal" | tail -5
    return 1
  fi
  local paquet="$WINDOWS/brotli-paquet" version=""
  rm -rf "$paquet" "$WINDOWS/brotli"; mkdir -p "$paquet"
  # The pinned version first; a point release may have replaced it with a newer one in the same
  # archive, whose sources serve as well.
  for demande in "brotli=$VERSION_BROTLI" brotli; do
    if (cd "$paquet" && apt_windows 600 source "$demande") >>"$journal" 2>&1; then
      version=$(sed -nE 's/^Version: (.*)/\1/p' "$paquet"/brotli_*.dsc 2>/dev/null | head -1)
      break
    fi
    echo "-- apt-get source $demande : échec (voir $journal)"
  done
  if [ -z "$version" ]; then
    echo "Téléchargement impossible : $quoi (version $VERSION_BROTLI, ni aucune autre)."
    grep -E '^(E|W):|Err|404' "$journal" | tail -5
    return 1
  fi
  [ "$version" = "$VERSION_BROTLI" ] || echo "-- brotli $VERSION_BROTLI absent du dépôt : version $version utilisée"
  local arbre; arbre=$(find "$paquet" -maxdepth 1 -mindepth 1 -type d -name 'brotli-*' | head -1)
  [ -n "$arbre" ] && [ -f "$arbre/c/dec/decode.c" ] || { echo "Sources brotli $version introuvables dans $paquet."; return 1; }
  echo "$version" >"$arbre/.version-lumivane"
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
