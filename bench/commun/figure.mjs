// One figure of a benchmark, as the one JSON line per figure that `./lumivane bench` collects:
// {"banc","mesure","valeur","unite","objectif","atteint","charge"}. `objectif` is the goal as
// text ("<= 1500", ">= 0.5", "= 0") or null; `atteint` says whether the value meets it (null
// without a goal); `charge` is the machine's one-minute load average when the figure was taken,
// since every wall-clock figure here grows with the load of whatever else shares the machine.
import { loadavg } from 'node:os';

const FORME_OBJECTIF = /^(<=|>=|<|>|=)\s*(-?\d+(?:\.\d+)?)$/;

/** Whether `valeur` meets `objectif`; null without a goal. A goal of another form is refused. */
export function objectifAtteint(valeur, objectif) {
  if (objectif === null || objectif === undefined) return null;
  const m = FORME_OBJECTIF.exec(objectif.trim());
  if (!m) throw new Error(`objectif illisible : « ${objectif} »`);
  if (typeof valeur !== 'number' || !Number.isFinite(valeur)) return false;
  const borne = Number(m[2]);
  switch (m[1]) {
    case '<=': return valeur <= borne;
    case '>=': return valeur >= borne;
    case '<': return valeur < borne;
    case '>': return valeur > borne;
    default: return valeur === borne;
  }
}

/** Rounds to at most two decimals, so the lines stay readable. */
const arrondi = (x) => (typeof x === 'number' && Number.isFinite(x) ? Math.round(x * 100) / 100 : null);

/** Builds the figure without printing it. */
export function construireFigure(banc, mesure, valeur, unite, objectif = null) {
  // The goal is checked on the value as printed, so a reader of the line comes to the same verdict.
  const arrondie = arrondi(valeur);
  return {
    banc,
    mesure,
    valeur: arrondie,
    unite,
    objectif: objectif ?? null,
    atteint: objectifAtteint(arrondie ?? Number.NaN, objectif),
    charge: arrondi(loadavg()[0]),
  };
}

/** Prints the figure's JSON line on standard output and returns the figure. */
export function figure(banc, mesure, valeur, unite, objectif = null) {
  const f = construireFigure(banc, mesure, valeur, unite, objectif);
  process.stdout.write(`${JSON.stringify(f)}\n`);
  return f;
}

/** A benchmark that gives one function for all its figures. */
export const pourBanc = (banc) => (mesure, valeur, unite, objectif = null) => figure(banc, mesure, valeur, unite, objectif);
