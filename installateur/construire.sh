#!/bin/sh
# Builds the Windows installer with makensis:
#   installateur/construire.sh VERSION lumivane.exe lumivane.ico SORTIE.exe
# The names come from src/identite/identite.hpp and the team port from src/lan/constantes.hpp, so the
# installer says what the program says. The firewall rule covers the ports the LAN server tries
# when its own is taken (the port and the ones after it), not the first one alone. The version is given (CMake reads it from package.json;
# the Wine layer builds an "earlier" one to try an upgrade).
set -eu
[ $# -eq 4 ] || { echo "usage : $0 VERSION EXE ICONE SORTIE" >&2; exit 2; }
RACINE=$(cd "$(dirname "$0")/.." && pwd)
valeur() {  # valeur FICHIER NOM : the text of `NOM = "…"` (or the number of `NOM = 123`)
  sed -nE "s/.*[[:space:]]$2[[:space:]]*=[[:space:]]*\"?([^\";]*)\"?;.*/\\1/p" "$1" | head -1
}
IDENTITE="$RACINE/src/identite/identite.hpp"
PRODUIT=$(valeur "$IDENTITE" NOM_PRODUIT)
EDITEUR=$(valeur "$IDENTITE" AUTEUR)
IDENTIFIANT=$(valeur "$IDENTITE" IDENTIFIANT_APPLICATION)
PORT=$(valeur "$RACINE/src/lan/constantes.hpp" kPortParDefaut)
ESSAIS=$(valeur "$RACINE/src/lan/constantes.hpp" kPortsEssayes)
for v in PRODUIT EDITEUR IDENTIFIANT PORT ESSAIS; do
  eval "[ -n \"\$$v\" ]" || { echo "$v introuvable dans les sources" >&2; exit 1; }
done
exec makensis -V2 -INPUTCHARSET UTF8 \
  "-DVERSION=$1" "-DEXE=$2" "-DICONE=$3" "-DSORTIE=$4" \
  "-DPRODUIT=$PRODUIT" "-DEDITEUR=$EDITEUR" "-DIDENTIFIANT=$IDENTIFIANT" "-DPORT=$PORT" "-DPORTS=$PORT-$((PORT + ESSAIS - 1))" \
  "$RACINE/installateur/lumivane.nsi"
