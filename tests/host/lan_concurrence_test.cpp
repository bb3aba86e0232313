// Many clients and the host commands at once (run under ThreadSanitizer by tests/tsan.sh), and
// hundreds of idle connections that must not keep real clients out.
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lan/commandes_wifi.hpp"
#include "lan/serveur.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

// Builds a raw POST whose Content-Length is the body's size in bytes, adds the bearer header only
// when a token is given, and returns whatever echanger receives, so an empty string when the
// server closes without a reply.
std::string post(std::uint16_t port, const std::string& chemin, const std::string& corps, const std::string& jeton = "") {
    std::string brut = "POST " + chemin + " HTTP/1.1\r\n";
    if (!jeton.empty()) brut += "Authorization: Bearer " + jeton + "\r\n";
    brut += "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
    return echanger(port, brut);
}

// Six client threads log in, mutate, read the snapshot and fetch an asset while an owner thread
// pushes, pulls, queries and restarts the server once; at the end the set of pulled op_uuid values
// must match the count of mutations answered 200.
TEST(LanConcurrence, ClientsEtCommandesEnMemeTemps) {
    DossierTemporaire dossier;
    WifiRuntime rt(reglagesTest(dossier.chemin()));
    RegistreCommandes registre;
    enregistrerCommandesWifi(registre, rt);
    const std::string snapshot =
        Json{{"comptes", Json::array({compte("c-gil", "gil", "gestionnaire"), compte("c-awa", "awa", "operateur")})},
             {"tables", {{"clients", Json::array()}}}}.dump();
    const auto demarrage = registre.appeler("demarrer_serveur_wifi", {{"port", portLibre()}, {"snapshotJson", snapshot}});
    ASSERT_TRUE(demarrage.ok) << demarrage.erreur;
    // The port the start actually bound, reused below for the restart so clients keep reaching the
    // same address.
    const auto port = static_cast<std::uint16_t>(Json::parse(*demarrage.valeur)["port"].get<int>());

    // At most 6 × 15 = 90 mutations can be accepted.
    constexpr int kClients = 6, kMutationsParClient = 15;
    std::atomic<int> acceptees{0};
    std::atomic<bool> fini{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            // Odd indexes log in as gil and even ones as awa, so each account has three concurrent
            // sessions.
            const std::string qui = c % 2 ? "gil" : "awa";
            // The owner's side stops and restarts the server once: a login that lands in that
            // gap gets no answer and is tried again, as a team device would.
            std::string jeton;
            // Up to 100 tries 20 ms apart, about two seconds, covers the stop/start gap on the
            // owner's side.
            for (int essai = 0; essai < 100 && jeton.empty(); ++essai) {
                const std::string login = post(port, "/api/wifi/login",
                    Json{{"identifiant", qui}, {"pin_hash_hex", "pin-c-" + qui}, {"mot_de_passe_hash_hex", "mdp-c-" + qui}}.dump());
                // Parsing without exceptions turns an empty or truncated body into a non-object,
                // which leaves the token empty and triggers another try.
                const Json reponse = Json::parse(corpsHttp(login), nullptr, false);
                if (reponse.is_object()) jeton = reponse.value("token", "");
                if (jeton.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            for (int i = 0; i < kMutationsParClient; ++i) {
                // Each id is unique per client and round, e.g. op-3-7, so the set of pulled ids
                // counts every change once.
                const std::string op = "op-" + std::to_string(c) + "-" + std::to_string(i);
                const std::string r = post(port, "/api/wifi/mutate",
                    Json{{"type", "upsert"}, {"table", "clients"}, {"op_uuid", op}, {"record", {{"id", op}}}}.dump(), jeton);
                // Only a 200 counts; a mutation refused or left unanswered during the restart is
                // expected never to be pulled.
                if (r.rfind("HTTP/1.1 200 OK\r\n", 0) == 0) ++acceptees;
                // These answers are ignored; the requests only add load alongside the mutations.
                echanger(port, "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n");
                echanger(port, "GET /assets/app.js HTTP/1.1\r\n\r\n");
            }
        });
    }
    // The owner's side meanwhile: pushes, pulls, status, a stop and a start.
    std::set<std::string> tirees;
    std::thread proprietaire([&] {
        int tour = 0;
        // The owner keeps cycling until every client has finished, so pulls overlap with incoming
        // mutations.
        while (!fini.load()) {
            registre.appeler("maj_snapshot_wifi", {{"snapshotJson", snapshot}});
            const Json t = Json::parse(*registre.appeler("tirer_mutations_wifi", Json::object()).valeur);
            for (const Json& m : t["mutations"]) tirees.insert(m["op_uuid"].get<std::string>());
            registre.appeler("etat_serveur_wifi", Json::object());
            registre.appeler("revoquer_session_wifi", {{"token", "inconnu"}});
            // The stop and start happen exactly once, on the fifth round.
            if (++tour == 5) {
                registre.appeler("arreter_serveur_wifi", Json::object());
                registre.appeler("demarrer_serveur_wifi", {{"port", port}, {"snapshotJson", "pas du json"}});
            }
        }
    });
    for (auto& t : clients) t.join();
    // Set only after all clients joined; the final pull below collects whatever the owner's last
    // round missed.
    fini = true;
    proprietaire.join();
    const Json dernier = Json::parse(*registre.appeler("tirer_mutations_wifi", Json::object()).valeur);
    for (const Json& m : dernier["mutations"]) tirees.insert(m["op_uuid"].get<std::string>());
    // No accepted change is lost, none is handed over twice.
    EXPECT_GT(acceptees.load(), 0);
    // Equality means every accepted op id reached the owner and nothing unaccepted did.
    EXPECT_EQ(static_cast<int>(tirees.size()), acceptees.load());
}

// Five hundred connections sit idle under a 5-second socket time-out while twenty real requests,
// each allowed 3 seconds, must still get 200.
TEST(LanCharge, ConnexionsInactivesNeBloquentPasLesAutres) {
    DossierTemporaire dossier;
    ReglagesServeur reglages = reglagesTest(dossier.chemin());
    reglages.delaiSocketMs = 5000;
    WifiRuntime rt(std::move(reglages));
    ASSERT_TRUE(ouvrirServeur(rt, portLibre()).ok);
    std::uint16_t port;
    {
        // The port is read under rt.verrou, the lock that guards the runtime's fields.
        std::lock_guard<std::mutex> g(rt.verrou);
        port = rt.port;
    }
    std::vector<plateforme::Socket> inactives;
    std::string erreur;
    for (int i = 0; i < 500; ++i) {
        inactives.push_back(plateforme::connecterTcp("127.0.0.1", port, erreur));
        ASSERT_TRUE(inactives.back().valide()) << erreur;
        if (i % 2) plateforme::ecrireTout(inactives.back(), "GET / HT");  // slow ones send a few bytes
    }
    // Waiting until the server counts all 500 ensures the requests below truly compete with them.
    ASSERT_TRUE(attendreQue([&] { return connexionsEnCours(rt) == 500; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n", true, 3000).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    inactives.clear();
    EXPECT_TRUE(attendreQue([&] { return connexionsEnCours(rt) == 0; }));
}

// With a cap of 3, three silent connections fill every place; the newcomer is served and the
// oldest one still reading is closed.
TEST(LanCharge, AuDelaDeLaBorneLaPlusAncienneEnLectureCede) {
    DossierTemporaire dossier;
    ReglagesServeur reglages = reglagesTest(dossier.chemin());
    reglages.delaiSocketMs = 5000;
    reglages.connexionsSimultaneesMax = 3;
    WifiRuntime rt(std::move(reglages));
    ASSERT_TRUE(ouvrirServeur(rt, portLibre()).ok);
    const std::uint16_t port = [&] { std::lock_guard<std::mutex> g(rt.verrou); return rt.port; }();
    std::vector<plateforme::Socket> inactives;
    std::string erreur;
    for (int i = 0; i < 3; ++i) {
        inactives.push_back(plateforme::connecterTcp("127.0.0.1", port, erreur));
        // Waiting after each connect makes the server register them in index order, so
        // inactives[0] is the oldest.
        ASSERT_TRUE(attendreQue([&] { return connexionsEnCours(rt) == inactives.size(); }));
    }
    // The newcomer is served; the first idle one is closed without a reply to make room.
    EXPECT_EQ(echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n", true, 3000).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    char octet;
    plateforme::reglerDelais(inactives[0], 3000);
    // A read of 0 is an orderly close with no bytes sent; the 3-second delay bounds the wait.
    EXPECT_EQ(plateforme::lireMorceau(inactives[0], &octet, 1), 0);
    plateforme::reglerDelais(inactives[2], 100);
    // A negative result means the 100 ms read delay expired, so this connection was left open.
    EXPECT_LT(plateforme::lireMorceau(inactives[2], &octet, 1), 0);  // still open, waiting
    inactives.clear();
    ASSERT_TRUE(attendreQue([&] { return connexionsEnCours(rt) == 0; }));
    // Once every idle socket is gone the server still answers normally.
    EXPECT_EQ(echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

}  // namespace
}  // namespace lumivane::lan
