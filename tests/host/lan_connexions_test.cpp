// Connections that trickle, the deadline of a whole request, and the budget of bodies being read:
// the bookkeeping alone, then the real server on loopback.
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lan/connexions.hpp"
#include "lan/serveur.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

TEST(LanRegistre, LaPlusAncienneEnLectureCedeSaPlace) {
    RegistreConnexions r(2, 1000);
    std::vector<int> coupees;
    auto coupure = [&](int n) { return [&coupees, n] { coupees.push_back(n); }; };
    const auto a = r.admettre(coupure(1));
    const auto b = r.admettre(coupure(2));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(r.reserverCorps(*a, 600));
    EXPECT_FALSE(r.reserverCorps(*b, 401));  // past the budget
    EXPECT_TRUE(r.reserverCorps(*b, 400));
    EXPECT_TRUE(r.passerAReponse(*b));       // b answers: it can no longer be cut
    const auto c = r.admettre(coupure(3));   // full: a, the oldest still reading, is cut
    ASSERT_TRUE(c);
    EXPECT_EQ(coupees, (std::vector<int>{1}));
    EXPECT_EQ(r.octetsReserves(), 400u);     // a's bytes are free again
    EXPECT_FALSE(r.passerAReponse(*a));      // a must not answer
    r.retirer(*a);                           // its thread ends: nothing more happens
    EXPECT_EQ(r.occupees(), 2u);
    EXPECT_TRUE(r.passerAReponse(*c));
    EXPECT_FALSE(r.admettre(coupure(4)));    // every place is answering: the newcomer is refused
    EXPECT_EQ(coupees, (std::vector<int>{1}));
    r.retirer(*b);
    EXPECT_EQ(r.octetsReserves(), 0u);
    EXPECT_TRUE(r.admettre(coupure(5)));
}

// Waits for `condition` until the deadline; true when it came.
template <typename F>
bool attendreQue(F condition, std::chrono::milliseconds delai = std::chrono::seconds(10)) {
    const auto fin = std::chrono::steady_clock::now() + delai;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > fin) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(LanFils, UnFilLibreSertLaConnexionSuivante) {
    ReserveFils fils(std::chrono::seconds(30), 4);
    std::mutex verrou;
    std::set<std::thread::id> ids;
    int faits = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(fils.lancer([&] {
            std::lock_guard<std::mutex> g(verrou);
            ids.insert(std::this_thread::get_id());
            ++faits;
        }));
        // The next one comes once the thread is idle again, as requests one after the other do.
        ASSERT_TRUE(attendreQue([&] { return fils.filsLibres() == 1; }));
    }
    std::lock_guard<std::mutex> g(verrou);
    EXPECT_EQ(faits, 5);
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(fils.filsVivants(), 1u);
}

TEST(LanFils, AutantDeFilsQueDeTravauxEnCoursPuisIlsFinissent) {
    ReserveFils fils(std::chrono::milliseconds(50), 4);
    std::promise<void> liberer;
    std::shared_future<void> libere = liberer.get_future().share();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(fils.lancer([libere] { libere.wait(); }));
    EXPECT_EQ(fils.filsVivants(), 4u);  // none was free: each work has its own thread
    liberer.set_value();
    // Idle past their wait, the threads end.
    EXPECT_TRUE(attendreQue([&] { return fils.filsVivants() == 0; }));
}

TEST(LanFils, ApresUneRafaleSeulsLesLibresPermisAttendent) {
    ReserveFils fils(std::chrono::hours(1), 2);
    std::promise<void> liberer;
    std::shared_future<void> libere = liberer.get_future().share();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(fils.lancer([libere] { libere.wait(); }));
    liberer.set_value();
    EXPECT_TRUE(attendreQue([&] { return fils.filsVivants() == 2; }));
    EXPECT_EQ(fils.filsLibres(), 2u);
}

TEST(LanFils, LaDestructionNAttendPasLaFinDeLAttente) {
    auto fils = std::make_unique<ReserveFils>(std::chrono::hours(1), 4);
    ASSERT_TRUE(fils->lancer([] {}));
    ASSERT_TRUE(attendreQue([&] { return fils->filsLibres() == 1; }));
    // Destroyed on a thread of its own, so that a destructor that hangs fails the test instead.
    std::promise<void> detruite;
    auto fin = detruite.get_future();
    std::thread([f = std::move(fils), p = std::move(detruite)]() mutable {
        f.reset();
        p.set_value();
    }).detach();
    EXPECT_EQ(fin.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

class LanReseauHostile : public ::testing::Test {
protected:
    void demarrer(ReglagesServeur reglages) {
        rt = std::make_unique<WifiRuntime>(std::move(reglages));
        peuplerEquipe(*rt);
        ASSERT_TRUE(ouvrirServeur(*rt, portLibre()).ok);
        std::lock_guard<std::mutex> g(rt->verrou);
        port = rt->port;
    }
    plateforme::Socket connecter() {
        std::string erreur;
        plateforme::Socket s = plateforme::connecterTcp("127.0.0.1", port, erreur);
        EXPECT_TRUE(s.valide()) << erreur;
        return s;
    }
    std::string info() { return echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n", true, 3000); }

    DossierTemporaire dossier;
    std::unique_ptr<WifiRuntime> rt;
    std::uint16_t port = 0;
};

TEST_F(LanReseauHostile, HuitCentsConnexionsQuiTrainentUnClientEstServi) {
    ReglagesServeur reglages = reglagesTest(dossier.chemin());
    reglages.delaiSocketMs = 5000;    // no trickler gives up by itself during the test
    reglages.delaiRequeteMs = 60000;
    reglages.connexionsSimultaneesMax = 64;
    demarrer(std::move(reglages));
    std::vector<plateforme::Socket> lentes;
    for (int i = 0; i < 800; ++i) {
        lentes.push_back(connecter());
        plateforme::ecrireTout(lentes.back(), "G");  // one header byte, then silence
    }
    for (auto& s : lentes) plateforme::ecrireTout(s, "E");  // and one more byte, a while later
    for (int i = 0; i < 5; ++i) EXPECT_EQ(info().rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << i;
    // Cut connections give their threads back: the cap holds.
    EXPECT_TRUE(attendreQue([&] { return connexionsEnCours(*rt) <= 64; }));
    lentes.clear();
    EXPECT_TRUE(attendreQue([&] { return connexionsEnCours(*rt) == 0; }));
}

TEST_F(LanReseauHostile, UneRequeteEntiereADesDelais) {
    ReglagesServeur reglages = reglagesTest(dossier.chemin());
    reglages.delaiSocketMs = 400;     // each byte below comes well within it
    reglages.delaiRequeteMs = 1000;
    demarrer(std::move(reglages));
    plateforme::Socket s = connecter();
    plateforme::ecrireTout(s, "GET /api/wifi/info HTTP/1.1\r\nX-Lent: ");
    plateforme::reglerDelais(s, 100);
    std::string recu;
    bool fermee = false;
    char tampon[256];
    for (int i = 0; i < 60 && !fermee; ++i) {  // 60 bytes, 100 ms apart: longer than the deadline
        if (!plateforme::ecrireTout(s, "a")) fermee = true;
        const long n = plateforme::lireMorceau(s, tampon, sizeof tampon);
        if (n > 0) recu.append(tampon, static_cast<std::size_t>(n));
        if (n == 0) fermee = true;
    }
    EXPECT_TRUE(fermee);
    EXPECT_EQ(recu, "");  // closed without a reply
    EXPECT_EQ(info().rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

TEST_F(LanReseauHostile, BudgetDesCorpsEnLecture) {
    ReglagesServeur reglages = reglagesTest(dossier.chemin());
    reglages.delaiSocketMs = 5000;
    reglages.budgetCorps = 300000;
    demarrer(std::move(reglages));
    const std::string login200k = "POST /api/wifi/login HTTP/1.1\r\nContent-Length: 200000\r\n\r\n";
    // A announces 200 000 bytes and sends ten: its bytes are reserved while it reads.
    plateforme::Socket a = connecter();
    plateforme::ecrireTout(a, login200k + "{\"identifi");
    ASSERT_TRUE(attendreQue([&] { return octetsCorpsEnLecture(*rt) == 200000; }));

    // B's body would pass the budget: refused before it is read, in the JSON error form.
    const std::string b = echanger(port, login200k + std::string(200000, ' '));
    EXPECT_EQ(b.rfind("HTTP/1.1 413 Internal Server Error\r\nContent-Type: application/json; charset=utf-8\r\n", 0), 0u) << b;
    EXPECT_EQ(Json::parse(corpsHttp(b)),
              (Json{{"ok", false},
                    {"erreur", "Serveur occupé : trop de données en cours de réception. Réessayez dans quelques secondes."}}));
    // A small body is always read.
    const std::string petit = R"({"identifiant":"personne"})";
    const std::string c = echanger(port, "POST /api/wifi/login HTTP/1.1\r\nContent-Length: " +
                                             std::to_string(petit.size()) + "\r\n\r\n" + petit);
    EXPECT_EQ(c.rfind("HTTP/1.1 401 Unauthorized\r\n", 0), 0u) << c;

    // A goes away: its bytes are free, and the same large body is read whole.
    a.fermer();
    ASSERT_TRUE(attendreQue([&] { return octetsCorpsEnLecture(*rt) == 0; }));
    std::string corps = R"({"identifiant":"personne"})";
    corps.resize(200000, ' ');
    const std::string d = echanger(port, login200k + corps);
    // Read whole, then refused unparsed as too large for a login.
    EXPECT_EQ(corpsHttp(d), R"({"erreur":"Requête trop volumineuse.","ok":false})");
}

}  // namespace
}  // namespace lumivane::lan
