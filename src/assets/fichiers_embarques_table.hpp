#pragma once
// The table the build-time packer generates: one entry per file of dist/, sorted by key.
#include <cstddef>
#include <span>

namespace lumivane::assets {

struct EntreeEmbarquee {
    const char* cle;              // path from the root of the front end, without a leading "/"
    const char* compresse;        // Brotli stream
    std::size_t tailleCompressee;
    std::size_t tailleOriginale;
};

std::span<const EntreeEmbarquee> tableEmbarquee();

}  // namespace lumivane::assets
