/*
 * Gives the wall-clock time as unsigned milliseconds since the Unix epoch, clamping earlier times
 * to zero.
 */
#include "platform/horloge.hpp"

#include <chrono>

namespace lumivane::plateforme {

std::uint64_t maintenantMs() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace lumivane::plateforme
