#pragma once
// The answer to one request of the window for a file of the embedded front end, before any
// backend turns it into its own response object.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/fichiers_embarques.hpp"

namespace lumivane::shell {

struct ReponseSchema {
    int statut = 404;                                          // 200, or 404 when the file is not in the set
    std::string raison;                                        // "OK", "Not Found"
    std::vector<std::pair<std::string, std::string>> entetes;  // 200 only: Content-Type, the policy, Cache-Control
    std::string_view octets;                                   // 200 only: lives as long as the file set
    std::string erreur;                                        // 404 only: the French error text
};

// `chemin` is the request's path ("/index.html", "/assets/x.js"); the root path answers
// `entree`. Every file carries `politique` as its Content-Security-Policy header.
ReponseSchema repondreFichier(std::string_view chemin, std::string_view entree, std::string_view politique,
                              const assets::SourceFichiers& fichiers = assets::trouverFichierEmbarque);

// For a web view that hands over whole addresses: the path of `adresse` under `origine`
// ("https://lumivane.localhost/assets/a.js?v=1#x" -> "/assets/a.js"), nothing for another origin.
std::optional<std::string> cheminSousOrigine(std::string_view adresse, std::string_view origine);

// The headers of a response as one HTTP header block ("Name: value" lines joined by CRLF).
std::string blocEntetes(const ReponseSchema& reponse);

}  // namespace lumivane::shell
