#!/usr/bin/env bash
# Benchmark of the LAN server (lan-harness) beside nginx on loopback, one run each with wrk:
# GET /api/wifi/info, GET /api/wifi/snapshot with 5 000 records, POST /api/wifi/mutate; nginx
# serves static files of the same sizes with Connection: close. Prints requests per second of both
# and the ratio to nginx, measured in the same run, as figure lines (goals: info ≥ 0.5× nginx,
# snapshot ≥ 0.25× nginx). Then bench/lan/hostile.py. Needs wrk and nginx-light (apt).
# Knobs: BANC_DUREE (10s), BANC_CONNEXIONS (20), and hostile.py's BANC_FENETRE, BANC_MESURE_S.
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DUREE="${BANC_DUREE:-10s}"
CONNEXIONS="${BANC_CONNEXIONS:-20}"
for outil in wrk nginx curl python3; do
  command -v "$outil" >/dev/null || [ -x "/usr/sbin/$outil" ] || { echo "$outil introuvable (apt-get install -y wrk nginx-light curl)"; exit 1; }
done
NGINX="$(command -v nginx || echo /usr/sbin/nginx)"
source "$RACINE/bench/commun/figure.sh"

HARNESS="${LAN_HARNESS:-}"
if [ -z "$HARNESS" ]; then
  for c in "$RACINE/build/lan-harness" "$RACINE/build-lan/lan-harness"; do [ -x "$c" ] && HARNESS="$c" && break; done
fi
[ -x "$HARNESS" ] || { echo "lan-harness introuvable : construire d'abord (cmake --build build --target lan-harness)"; exit 1; }

T="$(mktemp -d)"
PID_HARNESS=""; PID_NGINX=""; PID_TIRAGE=""
# End of the harness's input stops it: every process holding the pipe's write end must be gone.
nettoyer() {
  [ -n "$PID_NGINX" ] && kill "$PID_NGINX" 2>/dev/null && wait "$PID_NGINX" 2>/dev/null
  [ -n "$PID_TIRAGE" ] && kill "$PID_TIRAGE" 2>/dev/null && wait "$PID_TIRAGE" 2>/dev/null
  exec 3>&-
  [ -n "$PID_HARNESS" ] && wait "$PID_HARNESS" 2>/dev/null
  rm -rf "$T"
}
trap nettoyer EXIT

port_libre() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
PORT_LAN=$(port_libre)
PORT_NGINX=$(port_libre)

# ---- the LAN server, driven through its standard input ----
mkfifo "$T/entree"
(cd "$T" && LOCALAPPDATA="$T/donnees" exec "$HARNESS" < "$T/entree" > "$T/sortie") &
PID_HARNESS=$!
exec 3>"$T/entree"
python3 "$RACINE/bench/lan/preparer.py" "$PORT_LAN" >&3
for _ in $(seq 100); do grep -q '"ok"' "$T/sortie" 2>/dev/null && break; sleep 0.1; done
PORT_REEL=$(python3 -c 'import json,sys; l=json.loads(open(sys.argv[1]).readline()); print(json.loads(l["result"])["port"])' "$T/sortie") \
  || { echo "Démarrage du serveur impossible : $(cat "$T/sortie")"; exit 1; }
BASE="http://127.0.0.1:$PORT_REEL"
JETON=$(curl -s -X POST "$BASE/api/wifi/login" -d '{"identifiant":"banc","pin_hash_hex":"pin-banc","device_label":"banc"}' |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])') || { echo "Connexion impossible"; exit 1; }
export JETON
# The main device pulls every 2 seconds, as the owner's front end does.
( trap 'exit 0' TERM; while sleep 2 & wait $!; do echo '{"cmd":"tirer_mutations_wifi","args":{}}' >&3; done ) &
PID_TIRAGE=$!

# ---- nginx with files of the same sizes ----
mkdir -p "$T/www" "$T/nginx"
# nginx's workers run as an unprivileged user: a folder of mktemp (0700) would make every answer a
# small 403 page, and the comparison would be against error pages instead of the same bytes.
chmod 755 "$T" "$T/www"
curl -s "$BASE/api/wifi/info" > "$T/www/info.json"
curl -s -H "Authorization: Bearer $JETON" "$BASE/api/wifi/snapshot" > "$T/www/snapshot.json"
curl -s -X POST -H "Authorization: Bearer $JETON" "$BASE/api/wifi/mutate" \
  -d '{"type":"upsert","table":"prestations_mariages","op_uuid":"banc-essai","record":{"id":"r-1"}}' > "$T/www/mutate.json"
cat > "$T/nginx/nginx.conf" <<CONF
worker_processes 2;
daemon off;
pid $T/nginx/nginx.pid;
error_log $T/nginx/erreurs.log;
events { worker_connections 1024; }
http {
  access_log off;
  default_type application/json;
  keepalive_timeout 0;
  client_body_temp_path $T/nginx; proxy_temp_path $T/nginx; fastcgi_temp_path $T/nginx;
  uwsgi_temp_path $T/nginx; scgi_temp_path $T/nginx;
  server { listen 127.0.0.1:$PORT_NGINX; root $T/www; }
}
CONF
"$NGINX" -c "$T/nginx/nginx.conf" -p "$T/nginx" 3>&- &
PID_NGINX=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$PORT_NGINX/info.json" && break; sleep 0.1; done
for f in info snapshot mutate; do
  OBTENU=$(curl -s -o /dev/null -w '%{http_code} %{size_download}' "http://127.0.0.1:$PORT_NGINX/$f.json")
  [ "$OBTENU" = "200 $(stat -c %s "$T/www/$f.json")" ] || { echo "nginx ne sert pas $f.json tel quel : $OBTENU"; exit 1; }
done

rps() { wrk 3>&- -t2 -c"$CONNEXIONS" -d"$DUREE" "$@" 2>&1 | awk '/Requests\/sec/ {print $2}'; }
# name, size, ours, nginx's, goal of the ratio: a plain line with the sizes, and three figures.
comparer() {
  local rapport
  rapport=$(awk -v a="$3" -v b="$4" 'BEGIN { if (a ~ /^[0-9.]+$/ && b ~ /^[0-9.]+$/ && b > 0) printf "%.2f", a / b; else print "?" }')
  printf '%-34s %10s octets  %10s req/s  nginx %10s req/s  rapport %s\n' "$1" "$2" "$3" "$4" "$rapport"
  figure lan "$1 : serveur LAN" "$3" "req/s"
  figure lan "$1 : nginx, mêmes octets" "$4" "req/s"
  figure lan "$1 : rapport au débit de nginx" "$rapport" "×" "${5:-}"
}
echo "== Banc LAN : wrk -t2 -c$CONNEXIONS -d$DUREE, une connexion par requête (Connection: close)"
A=$(rps "$BASE/api/wifi/info"); B=$(rps "http://127.0.0.1:$PORT_NGINX/info.json")
comparer "GET /api/wifi/info" "$(stat -c %s "$T/www/info.json")" "$A" "$B" ">= 0.5"
A=$(rps -H "Authorization: Bearer $JETON" "$BASE/api/wifi/snapshot"); B=$(rps "http://127.0.0.1:$PORT_NGINX/snapshot.json")
comparer "GET /api/wifi/snapshot (5000 fiches)" "$(stat -c %s "$T/www/snapshot.json")" "$A" "$B" ">= 0.25"
A=$(rps -s "$RACINE/bench/lan/mutation.lua" "$BASE"); B=$(rps "http://127.0.0.1:$PORT_NGINX/mutate.json")
comparer "POST /api/wifi/mutate" "$(stat -c %s "$T/www/mutate.json")" "$A" "$B"

# ---- a hostile network: memory, trickling connections, throttled attempts (own harness) ----
python3 "$RACINE/bench/lan/hostile.py" "$HARNESS" 3>&-
