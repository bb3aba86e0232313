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
// The same, and on Windows the shell's own LocalAppData folder when the variable is unset: the web
// view's storage must not move to the temporary folder because a process got an empty environment.
std::optional<std::filesystem::path> dossierDonneesLocalesSysteme();
// The system's temporary folder.
std::filesystem::path dossierTemporaire();

}  // namespace lumivane::plateforme
