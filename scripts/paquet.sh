# The Linux package, sourced by ./lumivane: construire_paquet builds
# build/paquet/zerpal-lumivane_<version>_amd64.deb with dpkg-deb from the Linux build (build/):
# the program in /usr/bin, its menu entry in French, its icon at the usual sizes, its manual page,
# and as dependencies the runtime libraries the program is linked against (found by
# dpkg-shlibdeps), never a build tool.
NOM_PAQUET_DEB="zerpal-lumivane"

construire_paquet() {
  local version; version=$(python3 -c 'import json; print(json.load(open("package.json"))["version"])') || return 1
  local programme="$RACINE/build/lumivane"
  [ -x "$programme" ] || { echo "Programme introuvable : $programme (construire d'abord)"; return 1; }
  local sortie="$RACINE/build/paquet"
  local arbre="$sortie/arbre"
  rm -rf "$sortie"
  mkdir -p "$arbre/DEBIAN" "$arbre/usr/bin" "$arbre/usr/share/applications" "$arbre/usr/share/man/man1" \
    "$arbre/usr/share/doc/$NOM_PAQUET_DEB" "$arbre/usr/share/icons/hicolor/scalable/apps"

  # The program without its debugging sections (they would triple the package).
  strip --strip-unneeded --remove-section=.comment --remove-section=.note -o "$arbre/usr/bin/$NOM_PAQUET_DEB" "$programme" || return 1
  chmod 0755 "$arbre/usr/bin/$NOM_PAQUET_DEB"
  install -m 0644 paquet/com.zerpal.lumivane.desktop "$arbre/usr/share/applications/"
  gzip -9n <paquet/zerpal-lumivane.1 >"$arbre/usr/share/man/man1/$NOM_PAQUET_DEB.1.gz"
  install -m 0644 paquet/copyright "$arbre/usr/share/doc/$NOM_PAQUET_DEB/copyright"
  local date; date=$(git log -1 --format=%aD 2>/dev/null || date -R)
  printf '%s (%s) unstable; urgency=medium\n\n  * Version %s.\n\n -- ZERPAL <contact@zerpal.example>  %s\n' \
    "$NOM_PAQUET_DEB" "$version" "$version" "$date" | gzip -9n >"$arbre/usr/share/doc/$NOM_PAQUET_DEB/changelog.gz"

  # Icons: the six sizes of the Windows icon (16 to 256, made from the front end's own images),
  # the 512 one and the SVG.
  local t; t=$(mktemp -d)
  node scripts/icone-windows.mjs frontend/public "$t/lumivane.ico" && icotool -x -o "$t" "$t/lumivane.ico" || { rm -rf "$t"; return 1; }
  local png taille
  for png in "$t"/*.png frontend/public/icon-512.png; do
    taille=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(struct.unpack(">I", d[16:20])[0])' "$png")
    install -D -m 0644 "$png" "$arbre/usr/share/icons/hicolor/${taille}x${taille}/apps/com.zerpal.lumivane.png"
  done
  install -m 0644 frontend/public/favicon.svg "$arbre/usr/share/icons/hicolor/scalable/apps/com.zerpal.lumivane.svg"

  # The libraries the program needs at run time, by the packages that hold them on this system.
  mkdir -p "$t/debian"
  printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$NOM_PAQUET_DEB" "$NOM_PAQUET_DEB" >"$t/debian/control"
  local dependances
  dependances=$(cd "$t" && dpkg-shlibdeps -O -e"$arbre/usr/bin/$NOM_PAQUET_DEB" 2>"$t/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p')
  rm -rf "$t"
  [ -n "$dependances" ] || { echo "Dépendances du programme introuvables (dpkg-shlibdeps)"; return 1; }

  find "$arbre" -type d -exec chmod 0755 {} +
  cat >"$arbre/DEBIAN/control" <<CONTROLE
Package: $NOM_PAQUET_DEB
Version: $version
Architecture: $(dpkg --print-architecture)
Maintainer: ZERPAL <contact@zerpal.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$arbre" | cut -f1)
Depends: $dependances
Section: misc
Priority: optional
Homepage: https://zerpal.example/
Description: ZERPAL Lumivane Pro, gestion hors ligne d'un studio photo
 Contrats de mariage et de baptême avec acomptes et livraisons d'albums,
 tarifs, matériel, clients et caisse du studio, documents A4 en PDF,
 sauvegardes chiffrées, et partage sur le réseau local : les téléphones de
 l'équipe se connectent au programme par leur navigateur (port TCP 47820).
CONTROLE
  local deb="$sortie/${NOM_PAQUET_DEB}_${version}_$(dpkg --print-architecture).deb"
  dpkg-deb --root-owner-group -Zxz --build "$arbre" "$deb" >/dev/null || return 1
  echo "== $deb ($(stat -c %s "$deb") octets)"
}
