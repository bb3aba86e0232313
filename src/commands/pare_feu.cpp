/*
 * Turns the platform's firewall reading into the JSON the team screen shows, and registers the
 * command that reads it for a requested port. Every part that could not be read becomes null
 * rather than a guessed value.
 */
#include "commands/pare_feu.hpp"

#include "lan/constantes.hpp"

namespace lumivane::commandes {

namespace {

// An empty optional becomes JSON null, and a set one becomes its value.
template <typename T>
nlohmann::json ouNul(const std::optional<T>& v) {
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json jsonEtatPareFeu(const plateforme::EtatPareFeu& e) {
    nlohmann::json profils = nullptr;
    // Bits are listed in a fixed order: a mask with the private and public bits gives ["prive",
    // "public"]. An unread mask gives null, and a read mask with no bits gives an empty array.
    if (e.profilsActifs) {
        profils = nlohmann::json::array();
        if (*e.profilsActifs & plateforme::PROFIL_DOMAINE) profils.push_back("domaine");
        if (*e.profilsActifs & plateforme::PROFIL_PRIVE) profils.push_back("prive");
        if (*e.profilsActifs & plateforme::PROFIL_PUBLIC) profils.push_back("public");
    }
    nlohmann::json j = {{"lu", e.lu},
                        {"profils", profils},
                        {"actif", ouNul(e.actif)},
                        {"toutBloque", ouNul(e.toutBloque)},
                        {"regleAutorise", nullptr},
                        {"regleAutreProfil", nullptr},
                        {"regleBloque", nullptr},
                        {"erreur", e.erreur}};
    if (e.regles) {
        j["regleAutorise"] = e.regles->autoriseProfilActif;
        j["regleAutreProfil"] = e.regles->autoriseAutreProfil;
        j["regleBloque"] = e.regles->bloqueProfilActif;
    }
    return j;
}

void enregistrerCommandePareFeu(RegistreCommandes& registre) {
    registre.enregistrer("etat_pare_feu", [](const nlohmann::json& args) {
        std::uint16_t port = lan::kPortParDefaut;
        // Only a JSON integer in 1..65535 replaces the default port: 0, 70000, 8080.5 or the text
        // "8080" all leave the default.
        if (const auto it = args.find("port");
            it != args.end() && it->is_number_integer() && it->get<long long>() > 0 && it->get<long long>() <= 65535) {
            port = static_cast<std::uint16_t>(it->get<long long>());
        }
        return ReponseCommande::texte(jsonEtatPareFeu(plateforme::lireEtatPareFeu(port)).dump());
    });
}

}  // namespace lumivane::commandes
