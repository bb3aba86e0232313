#pragma once
// Tables of the Unicode lower-case mapping (generated file minuscules_unicode.cpp).
#include <cstddef>
#include <cstdint>

namespace lumivane::lan::unicode {

// Code points debut..fin (every `pas`-th one) map to code point + delta.
struct PlageMinuscule {
    std::uint32_t debut;
    std::uint32_t fin;
    std::uint32_t pas;
    std::int32_t delta;
};
// Code points that have a case (upper or lower), debut..fin inclusive.
struct IntervalleCasse {
    std::uint32_t debut;
    std::uint32_t fin;
};

extern const PlageMinuscule kPlagesMinuscules[];
extern const std::size_t kNombrePlagesMinuscules;
extern const IntervalleCasse kIntervallesCasses[];
extern const std::size_t kNombreIntervallesCasses;

}  // namespace lumivane::lan::unicode
