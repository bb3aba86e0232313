#pragma once
// Shared fixtures of the LAN server suites: a runtime with short time-outs, a temporary data
// folder, a small embedded front end, a team of accounts, and request helpers.
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "lan/http.hpp"
#include "lan/json_lecture.hpp"
#include "lan/routes.hpp"
#include "lan/wifi_runtime.hpp"

namespace lumivane::lan::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class DossierTemporaire {
public:
    DossierTemporaire() {
        std::random_device rd;
        chemin_ = std::filesystem::temp_directory_path() / ("lan-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(chemin_);
    }
    ~DossierTemporaire() {
        std::error_code ec;
        std::filesystem::remove_all(chemin_, ec);
    }
    const std::filesystem::path& chemin() const { return chemin_; }

private:
    std::filesystem::path chemin_;
};

using FichiersFactices = std::map<std::string, std::pair<std::string, std::string>>;  // key -> (bytes, type)

inline FichiersFactices fichiersParDefaut() {
    return {{"index.html", {"<html><head><title>L</title></head><body></body></html>", "text/html; charset=utf-8"}},
            {"assets/app.js", {"console.log(1);", "application/javascript; charset=utf-8"}}};
}

// Short time-outs, the state file under `donnees`, no address discovery beyond loopback.
// Without `avecFichierEtat`, there is no state file at all (as without LOCALAPPDATA).
inline ReglagesServeur reglagesTest(const std::filesystem::path& donnees, FichiersFactices fichiers = fichiersParDefaut(),
                                    bool avecFichierEtat = true) {
    ReglagesServeur r;
    r.delaiSocketMs = 400;
    if (avecFichierEtat) r.dossierDonnees = donnees;
    r.dossierSecours = donnees / "dist-secours";
    auto partage = std::make_shared<const FichiersFactices>(std::move(fichiers));
    r.fichiersEmbarques = [partage](std::string_view cle) -> std::optional<assets::FichierEmbarque> {
        auto it = partage->find(std::string(cle));
        if (it == partage->end()) return std::nullopt;
        return assets::FichierEmbarque{it->second.first, it->second.second};
    };
    r.ciblesDecouverte = {"127.0.0.1:9"};
    return r;
}

inline constexpr std::uint64_t kT0 = 1'780'000'000'000;  // a fixed "now" in 2026

inline Json compte(std::string id, std::string identifiant, std::string role, bool actif = true,
                   std::string mdp = "mdp-" , bool premierAcces = false) {
    Json c{{"id", id},           {"identifiant", identifiant}, {"nom_complet", "Nom " + identifiant},
           {"role", role},       {"actif", actif},             {"premier_acces", premierAcces},
           {"sel_hex", "sel-" + id}, {"pin_hash_hex", "pin-" + id}};
    if (!mdp.empty()) c["mot_de_passe_hash_hex"] = mdp + id;
    return c;
}

// awa (operateur), lea (lecteur), gil (gestionnaire), rev (revoked operateur), neo (first access).
inline void peuplerEquipe(WifiRuntime& rt) {
    rt.comptes = {compte("c-awa", "awa.k", "operateur"), compte("c-lea", "lea", "lecteur"),
                  compte("c-gil", "gil", "gestionnaire"), compte("c-rev", "rev", "operateur", false),
                  compte("c-neo", "neo", "operateur", true, "mdp-", true)};
}

inline Requete requete(std::string methode, std::string chemin, std::string corps = "", std::string jeton = "") {
    Requete r;
    r.methode = std::move(methode);
    const auto q = chemin.find('?');
    r.chemin = chemin.substr(0, q);
    if (q != std::string::npos) r.query = chemin.substr(q + 1);
    r.corps = std::move(corps);
    r.jeton = std::move(jeton);
    return r;
}

inline Json corpsJson(const Reponse& r) { return Json::parse(r.corps()); }

// Logs an account of peuplerEquipe in and answers its token.
inline std::string connecter(WifiRuntime& rt, const std::string& id, const std::string& identifiant,
                             std::uint64_t maintenant = kT0) {
    Json corps{{"identifiant", identifiant}, {"pin_hash_hex", "pin-" + id}, {"mot_de_passe_hash_hex", "mdp-" + id}};
    const Reponse r = repondre(requete("POST", "/api/wifi/login", corps.dump()), rt, maintenant);
    EXPECT_EQ(r.statut, 200) << r.corps();
    return corpsJson(r).value("token", "");
}

}  // namespace lumivane::lan::test

#include <chrono>
#include <thread>

#include "lan/serveur.hpp"
#include "platform/sockets.hpp"

namespace lumivane::lan::test {

// Sends raw bytes to 127.0.0.1:port and reads until the server closes (or `delaiMs` passes
// without data). Answers what arrived; a refused or reset connection answers what came before.
inline std::string echanger(std::uint16_t port, std::string_view brut, bool finEcriture = true, int delaiMs = 3000) {
    std::string erreur;
    plateforme::Socket s = plateforme::connecterTcp("127.0.0.1", port, erreur);
    if (!s.valide()) return "connexion impossible : " + erreur;
    plateforme::reglerDelais(s, delaiMs);
    plateforme::ecrireTout(s, brut);
    if (finEcriture) plateforme::fermerEcriture(s);
    std::string recu;
    char tampon[65536];
    for (long n; (n = plateforme::lireMorceau(s, tampon, sizeof tampon)) > 0;) recu.append(tampon, static_cast<std::size_t>(n));
    return recu;
}

inline std::string corpsHttp(const std::string& reponse) {
    const auto p = reponse.find("\r\n\r\n");
    return p == std::string::npos ? std::string() : reponse.substr(p + 4);
}

// A port that was free a moment ago (the system picked it).
inline std::uint16_t portLibre() {
    std::string erreur;
    plateforme::Socket s = plateforme::ecouterTcp(0, erreur);
    return s.valide() ? plateforme::portLocal(s, erreur).value_or(0) : 0;
}

// Waits until `condition` holds, at most two seconds.
template <class F>
bool attendreQue(F condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

}  // namespace lumivane::lan::test
