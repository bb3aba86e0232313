/*
 * Reads object members with a type check and a fallback, and parses and writes JSON text. `membre`
 * is the base of every typed accessor. `analyserJson` checks nesting before handing the text to
 * the library parser, and `objetDuCorps` builds on it.
 */
#include "lan/json_lecture.hpp"

#include "lan/constantes.hpp"

namespace lumivane::lan {

const Json* membre(const Json& objet, std::string_view cle) {
    if (!objet.is_object()) return nullptr;
    auto it = objet.find(cle);
    return it == objet.end() ? nullptr : &*it;
}

std::string texteDe(const Json& objet, std::string_view cle, std::string_view defaut) {
    const Json* v = membre(objet, cle);
    if (v != nullptr && v->is_string()) return v->get<std::string>();
    return std::string(defaut);
}

bool estVrai(const Json& objet, std::string_view cle) {
    const Json* v = membre(objet, cle);
    return v != nullptr && v->is_boolean() && v->get<bool>();
}

std::optional<std::uint64_t> entierNaturel(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    // Numbers with a fraction, even 3.0, are neither of these types and give nothing, as does -1.
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

std::uint64_t entierDe(const Json& objet, std::string_view cle, std::uint64_t defaut) {
    const Json* v = membre(objet, cle);
    if (v == nullptr) return defaut;
    // A missing member, another type or a negative number all give `defaut`.
    return entierNaturel(*v).value_or(defaut);
}

namespace {

// Deepest nesting of arrays and objects, counted outside strings.
bool profondeurAcceptable(std::string_view t) {
    // Brackets inside strings, escaped quotes included, are not counted. Example: `[["]"]]`
    // reaches depth 2. A closing bracket at depth 0 is ignored, and the parser reports it.
    std::size_t profondeur = 0;
    bool dansTexte = false, echappe = false;
    for (char c : t) {
        if (dansTexte) {
            if (echappe) echappe = false;
            else if (c == '\\') echappe = true;
            else if (c == '"') dansTexte = false;
        } else if (c == '"') {
            dansTexte = true;
        } else if (c == '[' || c == '{') {
            if (++profondeur > kProfondeurJsonMax) return false;
        } else if ((c == ']' || c == '}') && profondeur > 0) {
            --profondeur;
        }
    }
    return true;
}

}  // namespace

std::optional<Json> analyserJson(std::string_view texte, std::string& erreur) {
    // The check runs before parsing, so deep nesting is refused before the library parser ever
    // sees it.
    if (!profondeurAcceptable(texte)) {
        erreur = "imbrication de plus de " + std::to_string(kProfondeurJsonMax) + " niveaux";
        return std::nullopt;
    }
    try {
        // Any syntax error throws and is turned into nothing, with the library's message put in
        // `erreur`.
        return Json::parse(texte);
    } catch (const Json::exception& e) {
        erreur = e.what();
        return std::nullopt;
    }
}

Json objetDuCorps(std::string_view corps) {
    std::string erreur;
    auto v = analyserJson(corps, erreur);
    // A valid top level that is not an object, such as an array or a number, also reads as an
    // empty object.
    if (v && v->is_object()) return std::move(*v);
    return Json::object();
}

std::string ecrireJson(const Json& valeur) {
    // Indent -1 gives compact output, and `replace` puts U+FFFD in place of invalid UTF-8 instead
    // of throwing.
    return valeur.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace lumivane::lan
