#pragma once
// Whole-file reading and crash-safe replacement.
#include <filesystem>
#include <optional>
#include <string>

namespace lumivane::plateforme {

// The bytes of a regular file, or nothing when it cannot be read.
std::optional<std::string> lireFichier(const std::filesystem::path& chemin);

// Writes `contenu` to a temporary file beside `chemin`, flushes it to disk, then renames it over
// `chemin`: a crash leaves either the old file or the new one, never a half-written one.
// Creates missing parent folders. On failure answers false and names the cause in `erreur`.
bool remplacerFichierAtomiquement(const std::filesystem::path& chemin, const std::string& contenu,
                                  std::string& erreur);

}  // namespace lumivane::plateforme
