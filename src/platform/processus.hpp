#pragma once
// Opens a file or an address with the system's default program, detached and without a shell:
// the target is one argument, never a command line, so no character in it can run anything.
#include <optional>
#include <string>

namespace lumivane::plateforme {

// Nothing on success; otherwise the system's error text.
std::optional<std::string> ouvrirAvecProgrammeParDefaut(const std::string& cible);

}  // namespace lumivane::plateforme
