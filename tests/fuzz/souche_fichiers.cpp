// The fuzzer links without the packed front end: a tiny embedded set stands in for it.
#include "assets/fichiers_embarques.hpp"

namespace lumivane::assets {

std::optional<FichierEmbarque> trouverFichierEmbarque(std::string_view cle) {
    if (cle == "index.html") return FichierEmbarque{"<html><head></head><body></body></html>", "text/html; charset=utf-8"};
    if (cle == "assets/app.js") return FichierEmbarque{"1;", "application/javascript; charset=utf-8"};
    return std::nullopt;
}

std::vector<std::string> clesFichiersEmbarques() { return {"assets/app.js", "index.html"}; }

std::string_view typeContenuPourNom(std::string_view) { return "application/octet-stream"; }

}  // namespace lumivane::assets
