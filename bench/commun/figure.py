"""One figure of a benchmark as the JSON line `./lumivane bench` collects (the Python form of
bench/commun/figure.mjs): {"banc","mesure","valeur","unite","objectif","atteint","charge"}, with
the goal as text ("<= 1500", ">= 0.5", "= 0") or None, and the one-minute load average."""
import json
import math
import operator
import os
import re
import sys

_OPERATEURS = {"<=": operator.le, ">=": operator.ge, "<": operator.lt, ">": operator.gt, "=": operator.eq}
_FORME = re.compile(r"^(<=|>=|<|>|=)\s*(-?\d+(?:\.\d+)?)$")


def objectif_atteint(valeur, objectif):
    if objectif is None:
        return None
    m = _FORME.match(objectif.strip())
    if not m:
        raise ValueError(f"objectif illisible : « {objectif} »")
    if not isinstance(valeur, (int, float)) or not math.isfinite(valeur):
        return False
    return _OPERATEURS[m.group(1)](round(valeur, 2), float(m.group(2)))


def figure(banc, mesure, valeur, unite, objectif=None):
    """Prints the figure's line on standard output (flushed at once) and returns it."""
    nombre = isinstance(valeur, (int, float)) and math.isfinite(valeur)
    f = {
        "banc": banc,
        "mesure": mesure,
        "valeur": round(valeur, 2) if nombre else None,
        "unite": unite,
        "objectif": objectif,
        "atteint": objectif_atteint(valeur, objectif),
        "charge": round(os.getloadavg()[0], 2),
    }
    print(json.dumps(f, ensure_ascii=False, separators=(",", ":")), flush=True)
    return f
