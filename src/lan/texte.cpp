/*
 * Text helpers built on one UTF-8 decoder, decoderUn, which the reading functions call to step
 * through bytes: repair, trimming from both ends, word splitting, truncation and Unicode
 * lower-casing. Lower-casing looks code points up in the sorted range tables of
 * minuscules_unicode.hpp with binary searches and handles the two context cases itself. URL
 * decoding, constant-time comparison, hexadecimal encoding and the ISO timestamp share no state
 * with them.
 */
#include "lan/texte.hpp"

#include <algorithm>
#include <cstdio>

#include "lan/minuscules_unicode.hpp"

namespace lumivane::lan {

namespace {

constexpr char32_t kRemplacement = 0xFFFD;

// Encodes by range into one to four bytes: U+00E9 gives 0xC3 0xA9.
void ajouterUtf8(std::string& sortie, char32_t cp) {
    if (cp < 0x80) {
        sortie += static_cast<char>(cp);
    } else if (cp < 0x800) {
        sortie += static_cast<char>(0xC0 | (cp >> 6));
        sortie += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        sortie += static_cast<char>(0xE0 | (cp >> 12));
        sortie += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        sortie += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        sortie += static_cast<char>(0xF0 | (cp >> 18));
        sortie += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        sortie += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        sortie += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point at `i`. An invalid sequence gives U+FFFD and the length of its maximal
// subpart (at least 1), so that the caller moves on exactly as the WHATWG decoder does.
char32_t decoderUn(std::string_view s, std::size_t i, std::size_t& longueur) {
    // Lead bytes C2–DF, E0–EF and F0–F4 start two-, three- and four-byte forms; C0, C1, F5–FF and
    // lone continuation bytes give U+FFFD of length 1. The narrowed first continuation ranges
    // refuse overlong forms after E0 and F0, surrogates after ED and values past U+10FFFF after
    // F4.
    const auto b = static_cast<unsigned char>(s[i]);
    longueur = 1;
    if (b < 0x80) return b;
    int suite = 0;
    unsigned char bas = 0x80, haut = 0xBF;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) { suite = 1; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { suite = 2; cp = b & 0x0F; if (b == 0xE0) bas = 0xA0; if (b == 0xED) haut = 0x9F; }
    else if (b >= 0xF0 && b <= 0xF4) { suite = 3; cp = b & 0x07; if (b == 0xF0) bas = 0x90; if (b == 0xF4) haut = 0x8F; }
    else return kRemplacement;
    std::size_t j = i + 1;
    for (int k = 0; k < suite; ++k, ++j) {
        // A short or broken sequence consumes only the bytes that fitted: E0 80 gives length 1,
        // because 80 is below A0, and the 80 is then read as its own U+FFFD.
        if (j >= s.size()) { longueur = j - i; return kRemplacement; }
        const auto c = static_cast<unsigned char>(s[j]);
        if (c < bas || c > haut) { longueur = j - i; return kRemplacement; }
        // Only the first continuation byte has narrowed bounds; the following ones use 80–BF.
        bas = 0x80; haut = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
    }
    longueur = j - i;
    return cp;
}

std::vector<char32_t> pointsDeCode(std::string_view s) {
    std::vector<char32_t> pts;
    pts.reserve(s.size());
    // l is at least 1 after each call, so the loop always moves forward.
    for (std::size_t i = 0, l = 0; i < s.size(); i += l) pts.push_back(decoderUn(s, i, l));
    return pts;
}

bool estEspace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Start of the code point that ends just before `fin`.
std::size_t debutPrecedent(std::string_view s, std::size_t fin) {
    // Walks back over at most three continuation bytes and decodes from there; if that sequence
    // ends exactly at fin its start is returned, else the last byte stands alone. For C3 A9 with
    // fin 2, i goes to 0 and decodes length 2, so 0 is returned. Needs fin greater than 0.
    std::size_t i = fin - 1;
    while (i > 0 && fin - i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    std::size_t l = 0;
    decoderUn(s, i, l);
    return i + l == fin ? i : fin - 1;
}

bool aUneCasse(char32_t c) {
    const auto* debut = unicode::kIntervallesCasses;
    const auto* fin = debut + unicode::kNombreIntervallesCasses;
    // upper_bound finds the first interval starting after c; c is cased only if it lies within the
    // interval just before it.
    auto it = std::upper_bound(debut, fin, c, [](char32_t v, const unicode::IntervalleCasse& iv) { return v < iv.debut; });
    return it != debut && c <= (it - 1)->fin;
}

// Characters that a word's casing looks through (apostrophes, dots, combining marks).
bool ignoreCasse(char32_t c) {
    return c == 0x27 || c == 0x2E || c == 0x3A || c == 0x5E || c == 0x60 || c == 0xA8 || c == 0xAD || c == 0xAF ||
           c == 0xB4 || c == 0xB7 || c == 0xB8 || c == 0x2018 || c == 0x2019 || c == 0x2024 || c == 0x2027 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x483 && c <= 0x489);
}

char32_t minusculeSimple(char32_t c) {
    const auto* debut = unicode::kPlagesMinuscules;
    const auto* fin = debut + unicode::kNombrePlagesMinuscules;
    auto it = std::upper_bound(debut, fin, c, [](char32_t v, const unicode::PlageMinuscule& p) { return v < p.debut; });
    if (it == debut) return c;
    const auto& p = *(it - 1);
    // Only code points at a multiple of pas from the range start move by delta: with pas 2, every
    // other code point in the range is mapped and its neighbours are kept. The sum is done in 64
    // bits because delta may be negative.
    if (c > p.fin || (c - p.debut) % p.pas != 0) return c;
    return static_cast<char32_t>(static_cast<std::int64_t>(c) + p.delta);
}

// Final_Sigma: a capital sigma that ends a word (a cased letter before it, none after it).
bool sigmaFinal(const std::vector<char32_t>& pts, std::size_t i) {
    // Looks backward past ignorable characters to the nearest other one, which must be cased, then
    // forward likewise, where the nearest must not be cased; text end counts as a word end. In
    // ΟΔΟΣ the last Σ has Ο before it and nothing after, so it becomes ς; a lone Σ becomes σ.
    bool avant = false;
    for (std::size_t k = i; k-- > 0;) {
        if (ignoreCasse(pts[k])) continue;
        avant = aUneCasse(pts[k]);
        break;
    }
    if (!avant) return false;
    for (std::size_t k = i + 1; k < pts.size(); ++k) {
        if (ignoreCasse(pts[k])) continue;
        return !aUneCasse(pts[k]);
    }
    return true;
}

int valeurHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string utf8AvecRemplacement(std::string_view octets) {
    std::string sortie;
    sortie.reserve(octets.size());
    for (std::size_t i = 0, l = 0; i < octets.size(); i += l) {
        const char32_t cp = decoderUn(octets, i, l);
        // ASCII is copied as the byte; every other result, U+FFFD included, is re-encoded, so
        // valid sequences come out as the same bytes: A FF B becomes A, EF BF BD, B.
        if (cp == kRemplacement || cp >= 0x80) ajouterUtf8(sortie, cp);
        else sortie += static_cast<char>(cp);
    }
    return sortie;
}

std::string_view rogner(std::string_view t) {
    std::size_t debut = 0, l = 0;
    while (debut < t.size() && estEspace(decoderUn(t, debut, l))) debut += l;
    std::size_t fin = t.size();
    // The end is found backwards with debutPrecedent and stops at debut, so the two scans never
    // cross.
    while (fin > debut) {
        const std::size_t p = debutPrecedent(t, fin);
        if (!estEspace(decoderUn(t, p, l))) break;
        fin = p;
    }
    return t.substr(debut, fin - debut);
}

std::vector<std::string_view> mots(std::string_view t) {
    std::vector<std::string_view> resultat;
    std::size_t i = 0, l = 0, debutMot = 0;
    bool dansMot = false;
    while (i < t.size()) {
        const bool espace = estEspace(decoderUn(t, i, l));
        // A word starts at the first non-space code point and ends at the next white-space one;
        // the views point into the argument.
        if (espace && dansMot) { resultat.push_back(t.substr(debutMot, i - debutMot)); dansMot = false; }
        if (!espace && !dansMot) { debutMot = i; dansMot = true; }
        i += l;
    }
    if (dansMot) resultat.push_back(t.substr(debutMot));
    return resultat;
}

std::string minusculesAscii(std::string_view t) {
    std::string s(t);
    // Only A–Z change; bytes of multi-byte characters are left as they are.
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string minusculesUnicode(std::string_view t) {
    // All code points are decoded first because the final-sigma test needs neighbours on both
    // sides; invalid bytes come out as U+FFFD.
    const auto pts = pointsDeCode(t);
    std::string sortie;
    sortie.reserve(t.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const char32_t c = pts[i];
        // U+0130 lower-cases to two code points, i followed by U+0307, which the one-to-one table
        // cannot express.
        if (c == 0x130) { sortie += 'i'; ajouterUtf8(sortie, 0x307); }
        else if (c == 0x3A3) ajouterUtf8(sortie, sigmaFinal(pts, i) ? 0x3C2 : 0x3C3);
        else ajouterUtf8(sortie, minusculeSimple(c));
    }
    return sortie;
}

std::string decoderUrl(std::string_view brut) {
    std::string octets;
    octets.reserve(brut.size());
    for (std::size_t i = 0; i < brut.size(); ++i) {
        const char c = brut[i];
        if (c == '+') {
            octets += ' ';
        } else if (c == '%' && i + 2 < brut.size() && valeurHex(brut[i + 1]) >= 0 && valeurHex(brut[i + 2]) >= 0) {
            octets += static_cast<char>(valeurHex(brut[i + 1]) * 16 + valeurHex(brut[i + 2]));
            i += 2;
        } else {
            octets += c;
        }
    }
    // Decoded bytes can form invalid UTF-8, which is repaired here.
    return utf8AvecRemplacement(octets);
}

std::string premiersCaracteres(std::string_view t, std::size_t n) {
    std::size_t i = 0, l = 0;
    // Counts decoded sequences, an invalid byte counting as one, and cuts between sequences: "été"
    // with n 1 keeps its first two bytes.
    for (std::size_t k = 0; k < n && i < t.size(); ++k) {
        decoderUn(t, i, l);
        i += l;
    }
    return std::string(t.substr(0, i));
}

bool egalesTempsConstant(std::string_view a, std::string_view b) {
    // Different lengths return at once, so only contents of equal length are compared without
    // early exit.
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::string enHexadecimal(const unsigned char* octets, std::size_t taille) {
    static constexpr char kChiffres[] = "0123456789abcdef";
    std::string s;
    s.reserve(taille * 2);
    for (std::size_t i = 0; i < taille; ++i) {
        // High nibble first, lower-case digits: byte 0xA5 gives "a5".
        s += kChiffres[octets[i] >> 4];
        s += kChiffres[octets[i] & 0x0F];
    }
    return s;
}

std::string horodatageIso(std::uint64_t ms) {
    // Civil date from a day count (proleptic Gregorian calendar, days since 1970-01-01).
    const std::int64_t jours = static_cast<std::int64_t>(ms / 86400000);
    const std::uint64_t resteMs = ms % 86400000;
    // For ms 0: z 719468 gives ere 4, doe 135080, yoe 369, doy 306, mp 10, jour 1 and mois 1, the
    // epoch's own day.
    const std::int64_t z = jours + 719468;
    const std::int64_t ere = z / 146097;
    const std::int64_t doe = z - ere * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t jour = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t mois = mp < 10 ? mp + 3 : mp - 9;
    // The computed year runs from March, so mois 1 or 2 adds one: for ms 0, annee is 369 + 1600 +
    // 1.
    const std::int64_t annee = yoe + ere * 400 + (mois <= 2 ? 1 : 0);
    char tampon[96];
    std::snprintf(tampon, sizeof tampon, "%04lld-%02lld-%02lldT%02llu:%02llu:%02llu.%03lluZ",
                  static_cast<long long>(annee), static_cast<long long>(mois), static_cast<long long>(jour),
                  static_cast<unsigned long long>(resteMs / 3600000), static_cast<unsigned long long>(resteMs / 60000 % 60),
                  static_cast<unsigned long long>(resteMs / 1000 % 60), static_cast<unsigned long long>(resteMs % 1000));
    return tampon;
}

}  // namespace lumivane::lan
