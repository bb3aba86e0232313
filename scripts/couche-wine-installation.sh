# Sourced by scripts/couche-wine.sh (which gives WINE, SORTIE, EXE, JOURNAL, reussi and echoue):
# the installer, the window with the stand-in WebView2 runtime, and the uninstaller (keeping the
# data, then, asked on its command line, removing them), in a Wine prefix of their own made afresh
# on every run, so no earlier run's files or keys count.
PRODUIT="ZERPAL Lumivane Pro"
VERSION=$(python3 -c 'import json; print(json.load(open("package.json"))["version"])')
CLE_DESINSTALLATION='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.zerpal.lumivane'
REGLE="$PRODUIT (appareils de l'équipe)"
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
INSTALLATEUR="$SORTIE/Lumivane-Pro-$VERSION-installation.exe"

# verifier DESCRIPTION COMMAND…: one check.
verifier() {
  local quoi="$1"; shift
  if "$@"; then reussi "$quoi"; else echoue "$quoi"; fi
}
# The value of a registry value as `reg query` prints it, or nothing.
valeur_registre() {
  timeout 60 "$WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -nE "s/^ +$2 +REG_[A-Z_]+ +(.*)$/\\1/p"
}
# Waits for every process of the prefix (an NSIS uninstaller hands over to a copy of itself and
# returns at once).
attendre_prefixe() { timeout 180 "$WINESERVER" -w 2>/dev/null || echo "wineserver -w : délai dépassé"; }

echo "-- installateur"
if [ ! -f "$INSTALLATEUR" ]; then
  echoue "installateur absent : $INSTALLATEUR"
  return 0 2>/dev/null || exit 1
fi
printf "Taille de l'installateur : %s octets\n" "$(stat -c %s "$INSTALLATEUR")"

export WINEPREFIX="$WINDOWS/wine-installation"
timeout 30 "$WINESERVER" -k 2>/dev/null
rm -rf "$WINEPREFIX"
timeout 300 "$WINE" wineboot --init >/dev/null 2>&1 || echo "wineboot : code $?"
attendre_prefixe
C="$WINEPREFIX/drive_c"
T=$(mktemp -d)
# netsh writes down what it is asked instead of doing it (Wine's own netsh has no firewall).
cp "$SORTIE/doublure-netsh/netsh.exe" "$C/windows/system32/netsh.exe"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;netsh.exe=n"
NETSH="$C/netsh-commandes.txt"
UTILISATEUR=$(ls "$C/users" | grep -vx Public | head -1)
LOCAL="$C/users/$UTILISATEUR/AppData/Local"
DOSSIER="$C/Program Files/$PRODUIT"
MENU="$C/ProgramData/Microsoft/Windows/Start Menu/Programs/$PRODUIT.lnk"
BUREAU="$C/users/Public/Desktop/$PRODUIT.lnk"

# An earlier version first, then this one over it.
sh installateur/construire.sh 0.9.0 "$EXE" "$SORTIE/genere/lumivane.ico" "$T/ancien.exe" >"$JOURNAL/installateur-ancien.log" 2>&1 ||
  echoue "installateur 0.9.0 : $(tail -3 "$JOURNAL/installateur-ancien.log")"
timeout 300 "$WINE" "$T/ancien.exe" /S >"$JOURNAL/installation-ancienne.log" 2>&1
code=$?
attendre_prefixe
verifier "version 0.9.0 installée en silence (code $code)" test "$(valeur_registre "$CLE_DESINSTALLATION" DisplayVersion)" = 0.9.0

# The studio's data, where the program keeps it: the web view's storage and the LAN state file.
mkdir -p "$LOCAL/com.zerpal.lumivane/webview" "$LOCAL/ZERPAL/com.zerpal.lumivane"
echo "contrat 2024-017" >"$LOCAL/com.zerpal.lumivane/webview/donnees-essai.txt"
echo '{"sessions":[]}' >"$LOCAL/ZERPAL/com.zerpal.lumivane/wifi_state.json"

timeout 300 "$WINE" "$INSTALLATEUR" /S >"$JOURNAL/installation.log" 2>&1
code=$?
attendre_prefixe
verifier "mise à jour $VERSION installée en silence (code $code)" test "$code" -eq 0
verifier "lumivane.exe dans Program Files, identique au construit" cmp -s "$EXE" "$DOSSIER/lumivane.exe"
verifier "désinstallateur dans Program Files" test -f "$DOSSIER/desinstaller.exe"
# The target as the shortcut stores it (ANSI and UTF-16). Read whole first: `grep -q` ending the
# pipe early would fail it under pipefail.
lien_vers_programme() {
  [ -f "$1" ] || return 1
  local textes; textes=$(strings -a "$1"; strings -a -el "$1")
  grep -qF "C:\\Program Files\\$PRODUIT\\lumivane.exe" <<<"$textes"
}
verifier "raccourci du menu Démarrer vers lumivane.exe" lien_vers_programme "$MENU"
verifier "raccourci du Bureau vers lumivane.exe" lien_vers_programme "$BUREAU"
for attendu in "DisplayName=$PRODUIT" "DisplayVersion=$VERSION" "Publisher=ZERPAL" \
               "DisplayIcon=C:\\Program Files\\$PRODUIT\\lumivane.exe,0" \
               "UninstallString=\"C:\\Program Files\\$PRODUIT\\desinstaller.exe\"" \
               "InstallLocation=C:\\Program Files\\$PRODUIT"; do
  nom=${attendu%%=*}
  lu=$(valeur_registre "$CLE_DESINSTALLATION" "$nom")
  verifier "clé de désinstallation : $nom = $lu" test "$lu" = "${attendu#*=}"
done
taille=$(valeur_registre "$CLE_DESINSTALLATION" EstimatedSize)
verifier "clé de désinstallation : EstimatedSize = $taille Kio" test "$((taille))" -gt 1000
regle_ajoutee="advfirewall firewall add rule name=\"$REGLE\" dir=in action=allow program=\"C:\\Program Files\\$PRODUIT\\lumivane.exe\" enable=yes profile=private protocol=TCP localport=47820-47829"
regle_retiree="advfirewall firewall delete rule name=\"$REGLE\""
verifier "pare-feu : règle entrante du programme, réseaux privés, ports de l'équipe" grep -qF "$regle_ajoutee" "$NETSH"
# Each install removes the earlier rule before adding its own: one rule after an upgrade.
verifier "pare-feu : la mise à jour remplace la règle (retirer, ajouter, ×2)" test \
  "$(grep -oE 'firewall (add|delete) rule' "$NETSH" | tr '\n' ' ')" = "firewall delete rule firewall add rule firewall delete rule firewall add rule "
verifier "données gardées par la mise à jour" grep -qx "contrat 2024-017" "$LOCAL/com.zerpal.lumivane/webview/donnees-essai.txt"

echo "-- fenêtre : lumivane.exe installé, doublure du runtime WebView2, Xvfb"
RUNTIME='C:\Program Files (x86)\Microsoft\EdgeWebView\Application\120.0.0.0'
mkdir -p "$C/Program Files (x86)/Microsoft/EdgeWebView/Application/120.0.0.0/x64"
cp "$SORTIE/doublure-webview2/EmbeddedBrowserWebView.dll" "$C/Program Files (x86)/Microsoft/EdgeWebView/Application/120.0.0.0/x64/"
CLIENT='{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
timeout 60 "$WINE" reg add "HKLM\\Software\\Wow6432Node\\Microsoft\\EdgeUpdate\\ClientState\\$CLIENT" /v EBWebView /t REG_SZ /d "$RUNTIME" /f >/dev/null 2>&1
timeout 60 "$WINE" reg add "HKLM\\Software\\Wow6432Node\\Microsoft\\EdgeUpdate\\Clients\\$CLIENT" /v pv /t REG_SZ /d 120.0.0.0 /f >/dev/null 2>&1
attendre_prefixe
Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5>"$T/affichage" 2>"$JOURNAL/xvfb.log" &
XVFB=$!
for _ in $(seq 100); do [ -s "$T/affichage" ] && break; sleep 0.1; done
DOUBLURE="$C/doublure-webview2.log"
rm -f "$DOUBLURE"
DISPLAY=":$(head -1 "$T/affichage")" LUMIVANE_DOUBLURE_JOURNAL='C:\doublure-webview2.log' \
  timeout 120 "$WINE" "$DOSSIER/lumivane.exe" >"$JOURNAL/fenetre.out" 2>"$JOURNAL/fenetre.err"
code=$?
attendre_prefixe
kill "$XVFB" 2>/dev/null; wait "$XVFB" 2>/dev/null
cp "$DOUBLURE" "$JOURNAL/doublure-webview2.log" 2>/dev/null
touch "$DOUBLURE"
verifier "fenêtre fermée proprement (code $code) $(head -c 300 "$JOURNAL/fenetre.err")" test "$code" -eq 0
# One line per expectation: the journal's line that must be there (extended regex).
while IFS='|' read -r quoi motif; do
  [ -n "$quoi" ] || continue
  verifier "doublure : $quoi" grep -qE "$motif" "$DOUBLURE"
done <<'ATTENDU'
runtime trouvé, stockage sous Local AppData|^environnement machine=1 dossier=C:\\users\\[^\\]+\\AppData\\Local\\com\.zerpal\.lumivane\\webview options=0$
vue créée dans la fenêtre du programme|^controleur fenetre-parente=1$
outils de développement coupés|^reglage AreDevToolsEnabled=0$
objets de l'hôte refusés|^reglage AreHostObjectsAllowed=0$
pont injecté avant les scripts, canal WebView2, origine vérifiée|^script-document pont=1 canal=1 origine=1$
filtre des ressources sur l'origine de l'application|^filtre https://lumivane\.localhost/\* contexte=0$
index.html servi par le filtre|^ressource https://lumivane\.localhost/index\.html statut=200 raison=OK octets=[1-9][0-9]+$
index.html avec la politique de sécurité et son type|^entetes https://lumivane\.localhost/index\.html .*Content-Security-Policy: default-src .*Content-Type: text/html|^entetes https://lumivane\.localhost/index\.html .*Content-Type: text/html.*Content-Security-Policy: default-src
index.html est le document de l'application|^debut https://lumivane\.localhost/index\.html <!(doctype|DOCTYPE) html>
fichier absent : 404|^ressource https://lumivane\.localhost/assets/introuvable\.js statut=404
autre origine hors du filtre|^ressource-hors-filtre https://autre\.example/script\.js$
fenêtre montrée après le chargement, avec son titre|^fenetre visible=1 titre=ZERPAL Lumivane Pro$
appel du pont répondu avec son id|^script window\.[A-Za-z_]+ && window\.[A-Za-z_]+\(7, true, ".*actif
appel d'une autre origine refusé avec son id|^script window\.[A-Za-z_]+ && window\.[A-Za-z_]+\(8, false, "Commande refus
lecture du pare-feu répondue (Windows lu)|^script window\.[A-Za-z_]+ && window\.[A-Za-z_]+\(9, true, ".*\\"lu\\":true
navigation vers un autre site refusée|^navigation https://autre\.example/page\.html refusee$
navigation dans l'application permise|^navigation https://lumivane\.localhost/index\.html permise$
nouvelle fenêtre refusée|^nouvelle-fenetre refusee$
vue fermée avec la fenêtre|^controleur-ferme$
ATTENDU
verifier "doublure : aucune méthode non implémentée appelée ($(grep -m3 '^non-implemente' "$DOUBLURE" | tr '\n' ' '))" \
  test -z "$(grep '^non-implemente' "$DOUBLURE")"

echo "-- désinstallation silencieuse"
timeout 300 "$WINE" "$DOSSIER/desinstaller.exe" /S >"$JOURNAL/desinstallation.log" 2>&1
attendre_prefixe
verifier "programme retiré de Program Files" test ! -e "$DOSSIER"
verifier "raccourcis retirés" test ! -e "$MENU" -a ! -e "$BUREAU"
verifier "clé de désinstallation retirée" test -z "$(valeur_registre "$CLE_DESINSTALLATION" DisplayName)"
derniere_commande() { grep -E 'firewall (add|delete) rule' "$NETSH" | tail -1; }
verifier "pare-feu : règle retirée ($(derniere_commande))" test "$(derniere_commande | sed 's/^"[^"]*" //')" = "$regle_retiree"
verifier "données gardées par la désinstallation silencieuse" grep -qx "contrat 2024-017" "$LOCAL/com.zerpal.lumivane/webview/donnees-essai.txt"
verifier "fichier d'état du partage gardé" test -f "$LOCAL/ZERPAL/com.zerpal.lumivane/wifi_state.json"

echo "-- désinstallation silencieuse qui retire aussi les données (/SUPPRIMER_DONNEES)"
timeout 300 "$WINE" "$INSTALLATEUR" /S >>"$JOURNAL/installation.log" 2>&1
attendre_prefixe
timeout 300 "$WINE" "$DOSSIER/desinstaller.exe" /S /SUPPRIMER_DONNEES >>"$JOURNAL/desinstallation.log" 2>&1
attendre_prefixe
verifier "programme retiré" test ! -e "$DOSSIER"
verifier "données du studio retirées, demandées" test ! -e "$LOCAL/com.zerpal.lumivane" -a ! -e "$LOCAL/ZERPAL"
timeout 30 "$WINESERVER" -k 2>/dev/null
rm -rf "$T"
