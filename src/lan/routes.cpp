#include "lan/routes.hpp"

#include <memory>
#include <mutex>
#include <string_view>

#include "lan/bornes.hpp"
#include "lan/donnees.hpp"
#include "lan/livraison.hpp"
#include "lan/reponses.hpp"
#include "lan/sessions.hpp"
#include "lan/texte.hpp"

namespace lumivane::lan {

namespace {

using Point = Reponse (*)(const Requete&, WifiRuntime&, std::uint64_t);

struct Route {
    std::string_view methode;
    std::string_view chemin;
    Point point;
    std::size_t corpsMax;  // larger bodies are refused before they are parsed
};

constexpr Route kRoutes[] = {
    {"GET", "/api/wifi/info", repondreInfo, kCorpsAuthentificationMax},
    {"GET", "/api/wifi/salt", repondreSalt, kCorpsAuthentificationMax},
    {"POST", "/api/wifi/rejoindre", repondreRejoindre, kCorpsAuthentificationMax},
    {"POST", "/api/wifi/login", repondreLogin, kCorpsAuthentificationMax},
    {"POST", "/api/wifi/logout", repondreLogout, kCorpsAuthentificationMax},
    {"GET", "/api/wifi/snapshot", repondreSnapshot, kLimiteCorps},
    {"POST", "/api/wifi/mutate", repondreMutation, kLimiteCorps},
};

bool octetDecimal(std::string_view partie) {
    if (partie.empty() || partie.size() > 3) return false;
    int n = 0;
    for (char c : partie) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n <= 255;
}

bool litteralIpv4(std::string_view nom) {
    for (int i = 0; i < 4; ++i) {
        const std::size_t point = nom.find('.');
        if ((i < 3) != (point != std::string_view::npos)) return false;
        if (!octetDecimal(nom.substr(0, point))) return false;
        nom = i < 3 ? nom.substr(point + 1) : std::string_view();
    }
    return true;
}

}  // namespace

bool hoteAccepte(const std::optional<std::string>& hote, const ReglagesServeur& reglages) {
    // Only a browser makes a rebinding attack, and a browser always sends the header.
    if (!hote) return true;
    std::string_view v = *hote;
    if (!v.empty() && v.front() == '[') return false;  // IPv6: the server listens on IPv4 only
    if (const std::size_t deuxPoints = v.rfind(':'); deuxPoints != std::string_view::npos) v = v.substr(0, deuxPoints);
    if (!v.empty() && v.back() == '.') v.remove_suffix(1);
    const std::string nom = minusculesAscii(v);
    if (nom.empty()) return false;
    if (nom == "localhost" || litteralIpv4(nom)) return true;
    for (const std::string& n : reglages.nomsHote)
        if (n == nom) return true;
    return false;
}

namespace {

// The one place where an endpoint's exception stops: a 500 JSON error, never a dead thread.
Reponse sousVerrou(Point point, const Requete& req, WifiRuntime& rt, std::uint64_t maintenant) {
    try {
        std::lock_guard<std::mutex> garde(rt.verrou);
        return point(req, rt, maintenant);
    } catch (const std::exception& e) {
        return reponseErreur(500, std::string("Erreur interne du serveur Wi-Fi : ") + e.what());
    }
}

}  // namespace

Reponse repondreInfo(const Requete&, WifiRuntime& rt, std::uint64_t) {
    return reponseJson(200, Json{{"mode_principal", true},
                                 {"app_nom", rt.app_nom},
                                 {"app_version", rt.app_version},
                                 {"structure_nom", texteDe(rt.structure, "nomOrganisme", "Mon Entreprise")},
                                 {"revision", rt.revision}});
}

Reponse repondre(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant) {
    if (req.methode == "OPTIONS") return reponseTexte(204, "text/plain", "");
    for (const Route& r : kRoutes) {
        if (r.methode != req.methode || r.chemin != req.chemin) continue;
        // A page of another site that the visitor's browser resolves to this address (DNS
        // rebinding) names its own host: it reaches the delivered files, never the API.
        if (!hoteAccepte(req.hote, rt.reglages))
            return reponseErreur(403, "Nom d'hôte refusé : ouvrez l'adresse IP de l'appareil maître.");
        if (req.corps.size() > r.corpsMax) return reponseErreur(400, "Requête trop volumineuse.");
        if (req.corps.empty() || req.corpsAnalyse) return sousVerrou(r.point, req, rt, maintenant);
        // A body of megabytes takes a while to parse: it is parsed before the lock, so one large
        // request never holds up every other client.
        Requete analysee;
        analysee.methode = req.methode;
        analysee.chemin = req.chemin;
        analysee.query = req.query;
        analysee.jeton = req.jeton;
        analysee.adresseClient = req.adresseClient;
        try {
            analysee.corpsAnalyse = std::make_shared<const Json>(objetDuCorps(req.corps));
        } catch (const std::exception& e) {
            return reponseErreur(500, std::string("Erreur interne du serveur Wi-Fi : ") + e.what());
        }
        return sousVerrou(r.point, analysee, rt, maintenant);
    }
    if (req.methode == "GET" || req.methode == "HEAD") {
        try {
            return livrerFrontEnd(req, rt.reglages);
        } catch (const std::exception& e) {
            return reponseTexte(500, "text/plain", std::string("Erreur interne du serveur Wi-Fi : ") + e.what());
        }
    }
    return reponseTexte(405, "text/plain", "Method Not Allowed");
}

}  // namespace lumivane::lan
