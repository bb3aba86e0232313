// libFuzzer harness: raw bytes through the request reader and the dispatch, with a runtime that
// holds a team, live sessions, tables and invitations, so that every JSON endpoint is reached.
// The first byte chooses how the rest is used:
//   0: a raw HTTP request (reader, then dispatch);
//   1..7: the query or body of one endpoint (info, salt, rejoindre, login, logout, snapshot,
//         mutate), sent with a valid token;
//   8: a snapshot pushed by the owner, then a pull;
//   9: a mutation with the revision at (or next to) the top of its range;
//   10: a run of salt, join and login attempts from a few addresses over a moving clock, each
//       byte one attempt (throttling);
//   11: admissions, body reservations, answers and departures in the connection registry, each
//       byte one step, with its bounds checked after every step.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lan/commandes_wifi.hpp"
#include "lan/connexions.hpp"
#include "lan/http.hpp"
#include "lan/routes.hpp"
#include "lan/wifi_runtime.hpp"

using namespace lumivane::lan;

namespace {

constexpr std::uint64_t kMaintenant = 1'780'000'000'000;

Json compte(const char* id, const char* identifiant, const char* role, bool premier) {
    return Json{{"id", id}, {"identifiant", identifiant}, {"role", role}, {"actif", true}, {"premier_acces", premier},
                {"sel_hex", "00"}, {"pin_hash_hex", "p"}, {"mot_de_passe_hash_hex", "m"}, {"nom_complet", "N"}};
}

void peupler(WifiRuntime& rt) {
    rt.comptes = {compte("a", "gil", "gestionnaire", false), compte("b", "awa", "operateur", true),
                  compte("c", "lea", "lecteur", false)};
    rt.invitations = {Json{{"code", "123456"}, {"statut", "active"}, {"collaborateur_id", "b"}}};
    for (const char* t : {"ta", "tb", "tc"})
        rt.sessions.push_back(Json{{"token", t}, {"compte_id", std::string(1, t[1])}, {"expire_le_ms", kMaintenant + 1000},
                                   {"derniere_activite_ms", kMaintenant}, {"revoquee", false}});
    rt.tables["clients"] = Json::array({{{"id", "r1"}, {"version_enregistrement", 3}}, {{"id", "r2"}}});
    rt.tables["clients"].push_back({{"id", "r4"}, {"version_enregistrement", UINT64_MAX}});
    rt.tables["bizarre"] = Json{{"pas", "liste"}};
    rt.mutations.push_back(Json{{"op_uuid", "q"}, {"type", "upsert"}, {"table", "clients"}, {"record", {{"id", "r3"}}}});
}

void tentatives(WifiRuntime& rt, const std::string& octets) {
    std::uint64_t t = kMaintenant;
    for (unsigned char o : octets) {
        t += static_cast<std::uint64_t>(o >> 4) * 7000;
        Requete req;
        req.adresseClient = "10.0.0." + std::to_string(o & 3);
        switch ((o >> 2) & 3) {
            case 0:
                req.methode = "GET", req.chemin = "/api/wifi/salt", req.query = (o & 1) ? "identifiant=gil" : "identifiant=x";
                break;
            case 1:
                req.methode = "POST", req.chemin = "/api/wifi/rejoindre";
                req.corps = (o & 1) ? R"({"code":"123456"})" : R"({"code":"000000"})";
                break;
            case 2:
                req.methode = "POST", req.chemin = "/api/wifi/login";
                req.corps = (o & 1) ? R"({"identifiant":"gil","pin_hash_hex":"p","mot_de_passe_hash_hex":"m"})"
                                    : R"({"identifiant":"gil","pin_hash_hex":"faux"})";
                break;
            default:
                req.methode = "POST", req.chemin = "/api/wifi/login", req.corps = R"({"identifiant":"inconnu"})";
        }
        (void)reponseComplete(repondre(req, rt, t));
    }
}

void registre(const std::string& octets) {
    constexpr std::size_t kPlaces = 4, kBudget = 1000;
    RegistreConnexions r(kPlaces, kBudget);
    std::vector<std::uint64_t> numeros;
    std::size_t coupures = 0;
    for (unsigned char o : octets) {
        const std::uint64_t n = numeros.empty() ? 0 : numeros[(o >> 2) % numeros.size()];
        switch (o & 3) {
            case 0:
                if (auto a = r.admettre([&coupures] { ++coupures; })) numeros.push_back(*a);
                break;
            case 1: (void)r.reserverCorps(n, static_cast<std::size_t>(o) * 5); break;
            case 2: (void)r.passerAReponse(n); break;
            default: r.retirer(n);
        }
        if (r.occupees() > kPlaces || r.octetsReserves() > kBudget || coupures > numeros.size()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    if (taille == 0) return 0;
    ReglagesServeur reglages;  // no state file, no fallback folder
    reglages.dossierSecours = "/nonexistent-fuzz";
    reglages.fichiersEmbarques = [](std::string_view cle) { return lumivane::assets::trouverFichierEmbarque(cle); };
    WifiRuntime rt(std::move(reglages));
    peupler(rt);
    const std::string reste(reinterpret_cast<const char*>(donnees) + 1, taille - 1);
    unsigned mode = donnees[0] % 12;
    if (mode == 0) {
        if (auto req = lireRequete(reste)) {
            req->adresseClient = "192.168.1.2";
            for (int i = 0; i < 6; ++i) (void)reponseComplete(repondre(*req, rt, kMaintenant + i));
        }
        return 0;
    }
    if (mode == 9) {
        rt.revision = UINT64_MAX - taille % 2;
        mode = 7;
    }
    if (mode == 10) {
        tentatives(rt, reste);
        return 0;
    }
    if (mode == 11) {
        registre(reste);
        return 0;
    }
    if (mode == 8) {
        (void)majSnapshotWifi(rt, Json{{"snapshotJson", reste}});
        (void)majSnapshotWifi(rt, Json{{"revisionIdentique", rt.revision - taille % 2}});
        (void)tirerMutationsWifi(rt, Json::object(), kMaintenant);
        (void)etatServeurWifi(rt, kMaintenant);
        return 0;
    }
    static const char* const kChemins[] = {"/api/wifi/info", "/api/wifi/salt", "/api/wifi/rejoindre", "/api/wifi/login",
                                           "/api/wifi/logout", "/api/wifi/snapshot", "/api/wifi/mutate"};
    static const char* const kMethodes[] = {"GET", "GET", "POST", "POST", "POST", "GET", "POST"};
    Requete req;
    req.methode = kMethodes[mode - 1];
    req.chemin = kChemins[mode - 1];
    req.jeton = (taille % 3 == 0) ? "ta" : (taille % 3 == 1) ? "tb" : "tc";
    if (mode == 2) req.query = reste;
    else req.corps = reste;
    (void)reponseComplete(repondre(req, rt, kMaintenant));
    // A second request after the first one's changes (idempotence, conflicts, tombstones).
    (void)reponseComplete(repondre(req, rt, kMaintenant + 1));
    return 0;
}
