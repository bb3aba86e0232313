#include "platform/dossiers.hpp"

#include <cstdlib>
#include <system_error>

namespace lumivane::plateforme {

std::optional<std::filesystem::path> variableDossier(const char* nom) {
    const char* valeur = std::getenv(nom);
    if (valeur == nullptr || *valeur == '\0') return std::nullopt;
    return std::filesystem::path(valeur);
}

std::optional<std::filesystem::path> dossierUtilisateur() {
    if (auto p = variableDossier("USERPROFILE")) return p;
#ifndef _WIN32
    if (auto p = variableDossier("HOME")) return p;
#endif
    return std::nullopt;
}

std::optional<std::filesystem::path> dossierDonneesLocales() {
    if (auto p = variableDossier("LOCALAPPDATA")) return p;
#ifndef _WIN32
    if (auto p = variableDossier("XDG_DATA_HOME")) return p;
    if (auto p = variableDossier("HOME")) return *p / ".local" / "share";
#endif
    return std::nullopt;
}

std::filesystem::path dossierTemporaire() {
    std::error_code ec;
    auto p = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : p;
}

}  // namespace lumivane::plateforme
