#pragma once
// Limits on what a team device may send: a writer is trusted with records, not with the shape of
// the server's state. Pure checks, no state.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lan/json_lecture.hpp"

namespace lumivane::lan {

inline constexpr std::size_t kLongueurOpUuidMax = 64;
inline constexpr std::size_t kLongueurIdMax = 128;
inline constexpr std::size_t kLongueurSelHex = 32;       // 16 bytes
inline constexpr std::size_t kLongueurEmpreinteHex = 64;  // 32 bytes
// Bodies of the endpoints that need no more than a few short texts (salt, join, login, logout).
inline constexpr std::size_t kCorpsAuthentificationMax = 16 * 1024;

// Exactly `longueur` characters, each 0-9 or a-f.
bool hexMinuscule(std::string_view texte, std::size_t longueur);

// A value a record field may hold: a text, a number, a boolean or null.
bool valeurScalaire(const Json& valeur);
// The first key of `record` whose value is not scalar, if any.
std::optional<std::string> premierChampNonScalaire(const Json& record);

}  // namespace lumivane::lan
