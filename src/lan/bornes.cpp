/*
 * Small stateless checks on values sent by team devices: lowercase hex of an exact length, and
 * record fields limited to scalar JSON.
 */
#include "lan/bornes.hpp"

namespace lumivane::lan {

bool hexMinuscule(std::string_view texte, std::size_t longueur) {
    if (texte.size() != longueur) return false;
    for (char c : texte)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool valeurScalaire(const Json& v) { return v.is_string() || v.is_number() || v.is_boolean() || v.is_null(); }

std::optional<std::string> premierChampNonScalaire(const Json& record) {
    // A value that is not an object reports no offending key.
    if (!record.is_object()) return std::nullopt;
    for (const auto& [cle, valeur] : record.items())
        if (!valeurScalaire(valeur)) return cle;
    return std::nullopt;
}

}  // namespace lumivane::lan
