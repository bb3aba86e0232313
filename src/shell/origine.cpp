/*
 * Decides, by prefix tests on the address text alone, whether an address is one of the
 * application's own pages and whether the view may navigate to it. The navigation check reuses the
 * page check, then admits three scheme prefixes.
 */
#include "shell/origine.hpp"

namespace lumivane::shell {
namespace {

bool commencePar(std::string_view texte, std::string_view debut) { return texte.substr(0, debut.size()) == debut; }

}  // namespace

bool pageDeLApplication(std::string_view adresse, std::string_view origine) {
    // "lumivane://app.example/" must not pass for "lumivane://app": the origin ends at its "/".
    return !origine.empty() && commencePar(adresse, origine) && adresse.substr(origine.size(), 1) == "/";
}

bool navigationPermise(std::string_view adresse, std::string_view origine) {
    if (pageDeLApplication(adresse, origine)) return true;
    for (std::string_view propre : {"about:", "blob:", "data:"}) {
        if (commencePar(adresse, propre)) return true;
    }
    return false;
}

}  // namespace lumivane::shell
