#pragma once
// Reading conventions for every JSON value the server holds: a key that is absent or of another
// JSON type takes the default. Objects are std::map-backed, so every object written has its keys
// in ascending byte order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lumivane::lan {

using Json = nlohmann::json;

// The value of `cle` when it is a JSON string, otherwise `defaut`.
std::string texteDe(const Json& objet, std::string_view cle, std::string_view defaut = "");
// Only the JSON boolean true is true (not 1, not "true").
bool estVrai(const Json& objet, std::string_view cle);
// A non-negative JSON integer; negative numbers and numbers with a fraction are not integers.
std::optional<std::uint64_t> entierNaturel(const Json& valeur);
std::uint64_t entierDe(const Json& objet, std::string_view cle, std::uint64_t defaut);
// The member `cle` of an object, or nullptr.
const Json* membre(const Json& objet, std::string_view cle);

// Parses JSON text; nesting deeper than kProfondeurJsonMax counts as invalid.
// On failure answers nothing and puts the reader's error text in `erreur`.
std::optional<Json> analyserJson(std::string_view texte, std::string& erreur);
// A request body: anything that is not a valid JSON object reads as an empty object.
Json objetDuCorps(std::string_view corps);
// Compact JSON text (no spaces, no line breaks); invalid UTF-8 in texts is replaced, never thrown.
std::string ecrireJson(const Json& valeur);

}  // namespace lumivane::lan
