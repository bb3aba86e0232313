# One figure of a benchmark as the JSON line `./lumivane bench` collects (the shell form of
# bench/commun/figure.mjs; source this file). Usage:
#   figure <banc> <mesure> <valeur> <unité> [<objectif>]
# with the goal as text ("<= 1500", ">= 0.5", "= 0"). A value that is not a number is written as
# null (and misses its goal). The load is the one-minute load average at that moment.
figure() {
  awk -v banc="$1" -v mesure="$2" -v valeur="$3" -v unite="$4" -v objectif="${5:-}" -v CONVFMT='%.15g' '
    function texte(s) { gsub(/\\/, "\\\\", s); gsub(/"/, "\\\"", s); return "\"" s "\"" }
    BEGIN {
      nombre = valeur ~ /^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$/
      v = nombre ? sprintf("%.2f", valeur) + 0 : "null"
      atteint = "null"
      if (objectif != "") {
        if (!match(objectif, /^(<=|>=|<|>|=) *-?[0-9]+(\.[0-9]+)?$/)) { print "objectif illisible : " objectif > "/dev/stderr"; exit 1 }
        op = objectif; sub(/ *-?[0-9.]+$/, "", op)
        borne = objectif; sub(/^[<>=]+ */, "", borne); borne += 0
        if (!nombre) ok = 0
        else if (op == "<=") ok = (v <= borne)
        else if (op == ">=") ok = (v >= borne)
        else if (op == "<") ok = (v < borne)
        else if (op == ">") ok = (v > borne)
        else ok = (v == borne)
        atteint = ok ? "true" : "false"
      }
      charge = "null"
      if ((getline ligne < "/proc/loadavg") > 0) { split(ligne, c, " "); charge = sprintf("%.2f", c[1]) + 0 }
      printf "{\"banc\":%s,\"mesure\":%s,\"valeur\":%s,\"unite\":%s,\"objectif\":%s,\"atteint\":%s,\"charge\":%s}\n",
        texte(banc), texte(mesure), v, texte(unite), (objectif == "" ? "null" : texte(objectif)), atteint, charge
    }'
}
