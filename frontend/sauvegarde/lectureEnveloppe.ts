// Reading an encrypted backup's bytes as its envelope object without the ordinary JSON parse.
//
// The envelope's byte arrays hold millions of numbers, one per line: parsed as ordinary JSON they
// become millions of values in the page before being turned back into bytes. This reader takes
// the usual shape straight from the file's bytes: one object whose values are texts without
// escapes, numbers, true/false/null, or arrays of whole numbers from 0 to 255 (read into typed
// arrays). Whatever else it meets — a nested object, an escape, a byte outside ASCII, a number out
// of range, anything malformed — it gives up, and the caller parses the text the ordinary way, so
// a file is never read differently from what JSON itself says.

/** Thrown inside the reader when the ordinary parse must decide. */
const ABANDON = Symbol('abandon');

const GUILLEMET = 34;
const BARRE_INVERSE = 92;
const VIRGULE = 44;
const DEUX_POINTS = 58;
const CROCHET_OUVRANT = 91;
const CROCHET_FERMANT = 93;
const ACCOLADE_OUVRANTE = 123;
const ACCOLADE_FERMANTE = 125;
const CHIFFRE_0 = 48;
const CHIFFRE_9 = 57;
const NOMBRE_JSON = /^-?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?$/;

const estEspace = (c: number): boolean => c === 32 || c === 10 || c === 13 || c === 9;
const estChiffre = (c: number): boolean => c >= CHIFFRE_0 && c <= CHIFFRE_9;

function lecteur(o: Uint8Array): Record<string, unknown> {
  const n = o.length;
  let i = 0;

  const espaces = (): void => {
    while (i < n && estEspace(o[i])) i++;
  };
  const attendre = (c: number): void => {
    espaces();
    if (o[i] !== c) throw ABANDON;
    i++;
  };
  const ascii = (debut: number, fin: number): string => String.fromCharCode(...o.subarray(debut, fin));

  const texte = (): string => {
    i++;
    const debut = i;
    while (i < n && o[i] !== GUILLEMET) {
      const c = o[i];
      if (c === BARRE_INVERSE || c < 32 || c >= 128) throw ABANDON;
      i++;
    }
    if (i >= n || i - debut > 1024) throw ABANDON;
    return ascii(debut, i++);
  };

  const nombre = (): number => {
    const debut = i;
    while (i < n && i - debut < 64 && !estEspace(o[i]) && o[i] !== VIRGULE && o[i] !== ACCOLADE_FERMANTE) i++;
    const t = ascii(debut, i);
    if (!NOMBRE_JSON.test(t)) throw ABANDON;
    return Number(t);
  };

  const litteral = (): boolean | null => {
    for (const [mot, valeur] of [['true', true], ['false', false], ['null', null]] as const) {
      if (ascii(i, Math.min(n, i + mot.length)) === mot) {
        i += mot.length;
        return valeur;
      }
    }
    throw ABANDON;
  };

  /** An array of whole numbers 0–255, as bytes. */
  const tableauOctets = (): Uint8Array<ArrayBuffer> => {
    i++;
    let sortie = new Uint8Array(1024);
    let k = 0;
    espaces();
    if (o[i] === CROCHET_FERMANT) {
      i++;
      return sortie.slice(0, 0);
    }
    for (;;) {
      espaces();
      const debut = i;
      let valeur = 0;
      while (i < n && estChiffre(o[i]) && i - debut < 3) valeur = valeur * 10 + (o[i++] - CHIFFRE_0);
      const chiffres = i - debut;
      // No digit, a leading zero, a fourth digit, a fraction or an exponent: not a plain byte.
      if (chiffres === 0 || (chiffres > 1 && o[debut] === CHIFFRE_0) || valeur > 255) throw ABANDON;
      if (i < n && (estChiffre(o[i]) || o[i] === 46 || o[i] === 101 || o[i] === 69)) throw ABANDON;
      if (k === sortie.length) {
        const plus = new Uint8Array(sortie.length * 2);
        plus.set(sortie);
        sortie = plus;
      }
      sortie[k++] = valeur;
      espaces();
      if (o[i] === VIRGULE) {
        i++;
        continue;
      }
      if (o[i] === CROCHET_FERMANT) {
        i++;
        return sortie.slice(0, k);
      }
      throw ABANDON;
    }
  };

  const valeur = (): unknown => {
    espaces();
    const c = o[i];
    if (c === GUILLEMET) return texte();
    if (c === CROCHET_OUVRANT) return tableauOctets();
    if (c === 45 || estChiffre(c)) return nombre();
    return litteral();
  };

  const objet: Record<string, unknown> = {};
  attendre(ACCOLADE_OUVRANTE);
  espaces();
  if (o[i] === ACCOLADE_FERMANTE) i++;
  else {
    for (;;) {
      espaces();
      if (o[i] !== GUILLEMET) throw ABANDON;
      const cle = texte();
      // JSON makes "__proto__" an ordinary key; an assignment would not.
      if (cle === '__proto__') throw ABANDON;
      attendre(DEUX_POINTS);
      objet[cle] = valeur();
      espaces();
      if (o[i] === VIRGULE) {
        i++;
        continue;
      }
      if (o[i] === ACCOLADE_FERMANTE) {
        i++;
        break;
      }
      throw ABANDON;
    }
  }
  espaces();
  if (i !== n) throw ABANDON;
  return objet;
}

/**
 * The envelope object read straight from the file's bytes, its byte arrays as `Uint8Array`; null
 * when the file does not have the usual shape and must be parsed as ordinary JSON text.
 */
export function lireEnveloppeRapide(octets: Uint8Array): Record<string, unknown> | null {
  try {
    return lecteur(octets);
  } catch (e) {
    if (e === ABANDON) return null;
    throw e;
  }
}
