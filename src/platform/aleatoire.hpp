#pragma once
// The operating system's secure random source.
#include <cstddef>
#include <string>

namespace lumivane::plateforme {

// Fills `taille` bytes; on failure answers false and names the cause in `erreur`.
bool octetsAleatoires(void* destination, std::size_t taille, std::string& erreur);

}  // namespace lumivane::plateforme
