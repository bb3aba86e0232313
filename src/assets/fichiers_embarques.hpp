#pragma once
// The built front end (dist/) compiled into the executable, each file Brotli-compressed.
// The desktop window's custom scheme and the LAN server both read files through this lookup.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumivane::assets {

struct FichierEmbarque {
    std::string_view octets;        // decompressed bytes, valid for the life of the process
    std::string_view typeContenu;   // e.g. "text/html; charset=utf-8"
};

// `cle` is the path from the root of the front end without a leading "/" ("index.html",
// "assets/index-abc123.js"). A key that is not in the set answers nothing.
// Thread-safe: each file is decompressed once, on first use, then kept.
std::optional<FichierEmbarque> trouverFichierEmbarque(std::string_view cle);

// A lookup of that shape; tests hand a small set of their own.
using SourceFichiers = std::function<std::optional<FichierEmbarque>(std::string_view cle)>;

// Every key of the set, in ascending order.
std::vector<std::string> clesFichiersEmbarques();

// Content type of a file name by its extension (lower-cased); "application/octet-stream" otherwise.
std::string_view typeContenuPourNom(std::string_view nom);

}  // namespace lumivane::assets
