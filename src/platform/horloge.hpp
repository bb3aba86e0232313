#pragma once
#include <cstdint>

namespace lumivane::plateforme {

// Wall-clock time in milliseconds since 1970-01-01 UTC; a clock set before 1970 counts as 0.
std::uint64_t maintenantMs();

}  // namespace lumivane::plateforme
