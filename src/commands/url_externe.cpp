/*
 * Opens a link in the default program only when it begins with an allowed prefix, and reports
 * either a refusal or a launch failure as an error text.
 */
#include "commands/url_externe.hpp"

#include <string>

#include "identite/identite.hpp"
#include "platform/processus.hpp"

namespace lumivane::commandes {

bool lienAutorise(std::string_view url) {
    for (auto prefixe : identite::PREFIXES_LIENS_AUTORISES) {
        if (url.substr(0, prefixe.size()) == prefixe) return true;
    }
    return false;
}

ReponseCommande ouvrirUrlExterne(std::string_view url) {
    if (!lienAutorise(url)) return ReponseCommande::echec(std::string(MESSAGE_LIEN_REFUSE));
    if (auto erreur = plateforme::ouvrirAvecProgrammeParDefaut(std::string(url))) {
        return ReponseCommande::echec("Ouverture externe impossible : " + *erreur);
    }
    return ReponseCommande::vide();
}

}  // namespace lumivane::commandes
