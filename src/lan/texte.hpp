#pragma once
// Text helpers of the LAN server: UTF-8 repair, trimming, lower-casing, URL decoding,
// constant-time comparison, timestamps. Pure functions, no I/O.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumivane::lan {

// Bytes read as UTF-8, each invalid sequence replaced by U+FFFD (maximal subparts, as browsers do).
std::string utf8AvecRemplacement(std::string_view octets);

// Removes Unicode white space (White_Space property) at both ends of valid UTF-8 text.
std::string_view rogner(std::string_view texte);
// Splits at runs of Unicode white space; empty words are never produced.
std::vector<std::string_view> mots(std::string_view texte);

std::string minusculesAscii(std::string_view texte);
// Full Unicode lower-casing, as a browser's toLowerCase() does it (İ becomes i + U+0307, a final
// capital sigma becomes ς).
std::string minusculesUnicode(std::string_view texteUtf8);

// URL path decoding: "+" becomes a space, "%" and two hexadecimal digits the byte they give, any
// other "%" stays; the bytes are then read as UTF-8 with replacement.
std::string decoderUrl(std::string_view brut);

// The first `n` Unicode scalar values of valid UTF-8 text.
std::string premiersCaracteres(std::string_view texteUtf8, std::size_t n);

// Equal lengths first, then every byte compared without stopping at the first difference.
bool egalesTempsConstant(std::string_view a, std::string_view b);

std::string enHexadecimal(const unsigned char* octets, std::size_t taille);

// "2026-12-01T02:05:12.344Z" from milliseconds since 1970-01-01 UTC.
std::string horodatageIso(std::uint64_t ms);

}  // namespace lumivane::lan
