#include "lan/routes.hpp"

#include <memory>
#include <mutex>
#include <string_view>

#include "lan/donnees.hpp"
#include "lan/livraison.hpp"
#include "lan/reponses.hpp"
#include "lan/sessions.hpp"

namespace lumivane::lan {

namespace {

using Point = Reponse (*)(const Requete&, WifiRuntime&, std::uint64_t);

struct Route {
    std::string_view methode;
    std::string_view chemin;
    Point point;
};

constexpr Route kRoutes[] = {
    {"GET", "/api/wifi/info", repondreInfo},
    {"GET", "/api/wifi/salt", repondreSalt},
    {"POST", "/api/wifi/rejoindre", repondreRejoindre},
    {"POST", "/api/wifi/login", repondreLogin},
    {"POST", "/api/wifi/logout", repondreLogout},
    {"GET", "/api/wifi/snapshot", repondreSnapshot},
    {"POST", "/api/wifi/mutate", repondreMutation},
};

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
