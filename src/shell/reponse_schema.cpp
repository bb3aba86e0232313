/*
 * Turns a request into a ReponseSchema by looking the path up in a file set. Paths can be given
 * directly or cut out of a full address under the application's origin. The headers can be
 * flattened into one CRLF-joined block. The response's octets view points into the file set, not
 * into the response.
 */
#include "shell/reponse_schema.hpp"

#include "shell/origine.hpp"

namespace lumivane::shell {

ReponseSchema repondreFichier(std::string_view chemin, std::string_view entree, std::string_view politique,
                              const assets::SourceFichiers& fichiers) {
    while (!chemin.empty() && chemin.front() == '/') chemin.remove_prefix(1);
    // Leading slashes are stripped first, so "/", "//" and "" all answer the entry file, and
    // "//assets/x.js" looks up "assets/x.js".
    if (chemin.empty()) chemin = entree;
    ReponseSchema r;
    const auto fichier = fichiers(chemin);
    // statut keeps its default of 404, and no headers are set, so blocEntetes yields an empty
    // block for this case.
    if (!fichier) {
        r.raison = "Not Found";
        r.erreur = "Fichier introuvable : " + std::string(chemin);
        return r;
    }
    r.statut = 200;
    r.raison = "OK";
    r.octets = fichier->octets;
    r.entetes = {{"Content-Type", std::string(fichier->typeContenu)},
                 {"Content-Security-Policy", std::string(politique)},
                 {"Cache-Control", "no-cache"}};
    return r;
}

std::optional<std::string> cheminSousOrigine(std::string_view adresse, std::string_view origine) {
    if (!pageDeLApplication(adresse, origine)) return std::nullopt;
    adresse.remove_prefix(origine.size());
    return std::string(adresse.substr(0, adresse.find_first_of("?#")));
}

std::string blocEntetes(const ReponseSchema& reponse) {
    std::string bloc;
    for (const auto& [nom, valeur] : reponse.entetes) {
        // The separator goes only between lines, so two headers give "Content-Type:
        // text/html\r\nCache-Control: no-cache" with no trailing CRLF.
        if (!bloc.empty()) bloc += "\r\n";
        bloc += nom + ": " + valeur;
    }
    return bloc;
}

}  // namespace lumivane::shell
