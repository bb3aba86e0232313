#!/usr/bin/env bash
# The team path's model test, long form: random sequences against the real LAN server and the real
# page code for MODELE_DUREE_S seconds (1 800 unless set), every invariant checked after each one.
# Figures: sequences, operations, changes accepted, conflicts shown, sequences that broke an invariant.
set -uo pipefail
RACINE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RACINE" || exit 1
source bench/commun/figure.sh
[ -x build/lan-harness ] || { echo "build/lan-harness introuvable (construire d'abord)"; exit 1; }
DUREE="${MODELE_DUREE_S:-1800}"
JOURNAL="$RACINE/build/bench/modele-equipe.log"
mkdir -p "$(dirname "$JOURNAL")"
echo "== modèle du chemin d'équipe : $DUREE s"
MODELE_SEQUENCES=1000000 MODELE_DUREE_S="$DUREE" timeout $((DUREE + 600)) \
  npx vitest run --config vitest.modele.config.ts >"$JOURNAL" 2>&1
code=$?
ligne=$(grep -oE 'modèle : [0-9]+ séquences, [0-9]+ opérations, [0-9]+ changements acceptés, [0-9]+ conflits montrés, [0-9]+ séquences en défaut' "$JOURNAL" | tail -1)
echo "  $ligne"
nombre() { grep -oE "[0-9]+ $1" <<<"$ligne" | head -1 | grep -oE "^[0-9]+"; }
figure modele-equipe "séquences" "$(nombre séquences)" "séquences"
figure modele-equipe "opérations" "$(nombre opérations)" "opérations"
figure modele-equipe "changements acceptés" "$(nombre 'changements')" "changements"
figure modele-equipe "conflits montrés" "$(nombre conflits)" "conflits"
figure modele-equipe "séquences en défaut" "$(nombre 'séquences en')" "séquences" "= 0"
[ "$code" -ne 0 ] && tail -40 "$JOURNAL"
exit "$code"
