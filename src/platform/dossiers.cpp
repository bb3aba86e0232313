/*
 * Finds the user's home, local data and temporary folders, mostly from environment variables.
 * Every lookup goes through variableDossier, so an empty variable counts as unset, and each getter
 * tries its sources in order and stops at the first answer.
 */
#include "platform/dossiers.hpp"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace lumivane::plateforme {

#ifdef _WIN32
namespace {

// The shell's own answer when the environment says nothing (a process started with an empty one).
std::optional<std::filesystem::path> dossierConnu(REFKNOWNFOLDERID id) {
    PWSTR chemin = nullptr;
    std::optional<std::filesystem::path> p;
    // The path is copied before CoTaskMemFree releases the shell's buffer; an empty answer counts
    // as none.
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &chemin)) && chemin && *chemin) p = std::filesystem::path(chemin);
    CoTaskMemFree(chemin);
    return p;
}

}  // namespace
#endif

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
    // With HOME=/home/u this gives /home/u/.local/share.
    if (auto p = variableDossier("HOME")) return *p / ".local" / "share";
#endif
    return std::nullopt;
}

std::optional<std::filesystem::path> dossierDonneesLocalesSysteme() {
    if (auto p = dossierDonneesLocales()) return p;
#ifdef _WIN32
    return dossierConnu(FOLDERID_LocalAppData);
#else
    return std::nullopt;
#endif
}

std::filesystem::path dossierTemporaire() {
    std::error_code ec;
    auto p = std::filesystem::temp_directory_path(ec);
    // A failure falls back to /tmp, so callers always get a path.
    return ec ? std::filesystem::path("/tmp") : p;
}

}  // namespace lumivane::plateforme
