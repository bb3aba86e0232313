#include "assets/fichiers_embarques.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <stdexcept>

#include "assets/fichiers_embarques_table.hpp"

namespace lumivane::assets {
namespace {

std::string decompresser(const EntreeEmbarquee& e) {
    std::string sortie(e.tailleOriginale, '\0');
    std::size_t taille = sortie.size();
    const auto resultat = BrotliDecoderDecompress(e.tailleCompressee, reinterpret_cast<const uint8_t*>(e.compresse),
                                                  &taille, reinterpret_cast<uint8_t*>(sortie.data()));
    if (resultat != BROTLI_DECODER_RESULT_SUCCESS || taille != e.tailleOriginale) {
        throw std::runtime_error(std::string("fichier embarqué illisible : ") + e.cle);
    }
    return sortie;
}

// One file of the set: decompressed on its first request, then kept for the life of the process.
struct FichierParesseux {
    explicit FichierParesseux(const EntreeEmbarquee* e) : entree(e) {}
    const EntreeEmbarquee* entree;
    std::once_flag decompresse;
    std::string octets;
};

// The index of the set (its keys) is built once; each file's bytes come on its first request, so
// a start pays for the few files its first page asks for, not for every megabyte of the set (the
// document builder's fonts among them). Once decompressed, a file never changes: readers on any
// thread share it.
std::map<std::string_view, FichierParesseux, std::less<>>& ensemble() {
    static std::map<std::string_view, FichierParesseux, std::less<>> fichiers = [] {
        std::map<std::string_view, FichierParesseux, std::less<>> m;
        for (const auto& e : tableEmbarquee()) {
            if (e.compresse != nullptr) m.try_emplace(e.cle, &e);
        }
        return m;
    }();
    return fichiers;
}

}  // namespace

std::string_view typeContenuPourNom(std::string_view nom) {
    static const std::map<std::string, std::string_view, std::less<>> types = {
        {"html", "text/html; charset=utf-8"},   {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"}, {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},           {"svg", "image/svg+xml"},
        {"png", "image/png"},                   {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},                 {"ico", "image/x-icon"},
        {"webp", "image/webp"},                 {"woff", "font/woff"},
        {"woff2", "font/woff2"},                {"ttf", "font/ttf"},
        {"txt", "text/plain; charset=utf-8"},   {"webmanifest", "application/manifest+json"},
        {"map", "application/json"},
    };
    const auto point = nom.rfind('.');
    if (point == std::string_view::npos) return "application/octet-stream";
    std::string ext(nom.substr(point + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto it = types.find(ext);
    return it == types.end() ? std::string_view("application/octet-stream") : it->second;
}

std::optional<FichierEmbarque> trouverFichierEmbarque(std::string_view cle) {
    auto& m = ensemble();
    const auto it = m.find(cle);
    if (it == m.end()) return std::nullopt;
    FichierParesseux& f = it->second;
    std::call_once(f.decompresse, [&f] { f.octets = decompresser(*f.entree); });
    return FichierEmbarque{f.octets, typeContenuPourNom(cle)};
}

std::vector<std::string> clesFichiersEmbarques() {
    std::vector<std::string> cles;
    for (const auto& [cle, _] : ensemble()) cles.emplace_back(cle);
    return cles;
}

}  // namespace lumivane::assets
