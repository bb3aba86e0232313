#pragma once
// Environment folders. The product speaks Windows: USERPROFILE and LOCALAPPDATA are used exactly
// as given whenever they are set (tests set them). On Linux, when they are unset, HOME stands for
// USERPROFILE and XDG_DATA_HOME (default ~/.local/share) for LOCALAPPDATA.
#include <filesystem>
#include <optional>

namespace lumivane::plateforme {

// A variable that is set and non-empty.
std::optional<std::filesystem::path> variableDossier(const char* nom);

// USERPROFILE, else HOME on Linux.
std::optional<std::filesystem::path> dossierUtilisateur();
// LOCALAPPDATA, else XDG_DATA_HOME or ~/.local/share on Linux.
std::optional<std::filesystem::path> dossierDonneesLocales();
// The system's temporary folder.
std::filesystem::path dossierTemporaire();

}  // namespace lumivane::plateforme
