// The real server on a loopback port: bytes in, bytes out.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lan/commandes_wifi.hpp"
#include "lan/constantes.hpp"
#include "lan/serveur.hpp"
#include "platform/horloge.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

std::uint16_t demarrer(WifiRuntime& rt, std::uint16_t port) {
    const ResultatOuverture r = ouvrirServeur(rt, port);
    EXPECT_TRUE(r.ok) << r.erreur;
    std::lock_guard<std::mutex> g(rt.verrou);
    return rt.port;
}

class LanBoucle : public ::testing::Test {
protected:
    LanBoucle() : rt(reglagesTest(dossier.chemin())) {
        peuplerEquipe(rt);
        port = demarrer(rt, portLibre());
    }
    DossierTemporaire dossier;
    WifiRuntime rt;
    std::uint16_t port = 0;
};

TEST_F(LanBoucle, InfoOctetPourOctet) {
    EXPECT_EQ(echanger(port, "GET /api/wifi/info HTTP/1.1\r\nHost: localhost\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 110\r\n"
              "Cache-Control: no-store\r\nConnection: close\r\n\r\n"
              R"({"app_nom":"ZERPAL","app_version":"1.2.0","mode_principal":true,"revision":0,"structure_nom":"Mon Entreprise"})");
}

TEST_F(LanBoucle, HeadSansCorps) {
    const std::string get = echanger(port, "GET / HTTP/1.1\r\n\r\n");
    const std::string head = echanger(port, "HEAD / HTTP/1.1\r\n\r\n");
    ASSERT_NE(get.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(head, get.substr(0, get.find("\r\n\r\n") + 4));
    EXPECT_NE(head.find("Content-Length: " + std::to_string(corpsHttp(get).size()) + "\r\n"), std::string::npos);
}

TEST_F(LanBoucle, EnTeteTropLongSansReponse) {
    std::string brut = "GET / HTTP/1.1\r\n";
    while (brut.size() < 70000) brut += "X-Remplissage: " + std::string(100, 'a') + "\r\n";
    EXPECT_EQ(echanger(port, brut), "");
    EXPECT_EQ(echanger(port, "GET\r\n\r\n"), "");
    EXPECT_EQ(echanger(port, "GET / HTTP/1.1\r\n"), "");  // closes before the blank line
    // The server is still there.
    EXPECT_EQ(echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

TEST_F(LanBoucle, CorpsCourt) {
    // The client stops after 3 of 10 declared bytes: the endpoint sees truncated JSON, an empty object.
    const std::string r = echanger(port, "POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Length: 10\r\n\r\n{\"c");
    EXPECT_EQ(r.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << r;
    EXPECT_EQ(corpsHttp(r), R"({"erreur":"Code d'invitation introuvable sur l'appareil maître.","ok":false})");
    // Same without closing: the read time-out ends the body.
    const std::string r2 = echanger(port, "POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Length: 10\r\n\r\n{", false);
    EXPECT_EQ(r2.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << r2;
}

TEST_F(LanBoucle, CorpsAuDelaDeLaLimite) {
    // 10 MiB declared and sent: 4 MiB are read, the reply (a login body that large is refused
    // unparsed) still reaches the client.
    std::string brut = "POST /api/wifi/login HTTP/1.1\r\nContent-Length: 10485760\r\n\r\n";
    brut += std::string(10485760, ' ');
    const std::string r = echanger(port, brut, true, 5000);
    EXPECT_EQ(r.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << r.substr(0, 200);
    EXPECT_EQ(corpsHttp(r), R"({"erreur":"Requête trop volumineuse.","ok":false})");
}

// True when `r` is one whole response: a status line, headers, and as many body bytes as its
// Content-Length says.
bool reponseBienFormee(const std::string& r) {
    const auto finEnTete = r.find("\r\n\r\n");
    if (r.rfind("HTTP/1.1 ", 0) != 0 || finEnTete == std::string::npos) return false;
    const auto longueur = r.find("\r\nContent-Length: ");
    if (longueur == std::string::npos || longueur > finEnTete) return false;
    return std::stoul(r.substr(longueur + 18)) == r.size() - finEnTete - 4;
}

TEST_F(LanBoucle, OctetsHostiles) {
    std::string rafale;
    for (int i = 0; i < 5000; ++i) rafale += static_cast<char>((i * 7919) % 251);
    rafale += "\r\n\r\n";
    using namespace std::string_literals;
    // Each one is either given up without a word (closed, empty) or answered with one whole
    // response of the expected status; none takes the server down.
    struct { std::string brut; const char* statut; } cas[] = {
        {"\x00\x01\x02\r\n\r\n"s, ""},                                   // one word: not a request line
        {"\0\0\0 \0\0\0 HTTP/1.1\r\n\r\n"s, "405"},                        // NUL bytes are no method
        {"GET /%%%%%%%/../.. HTTP/1.1\r\n\r\n", "404"},
        {"\xFF\xFE \xFF\r\n\r\n", "405"},
        {"POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer \xC3\r\nContent-Length: 5\r\n\r\n[[[[[", "401"},
        {"GET /api/wifi/salt?identifiant=%FF%FE%00 HTTP/1.1\r\n\r\n", "404"},  // no such account
        {"POST /api/wifi/login HTTP/1.1\r\nContent-Length: -5\r\n\r\n{}", "401"},  // read as no body
        {rafale, "405"},
    };
    for (const auto& c : cas) {
        const std::string r = echanger(port, c.brut);
        if (std::string(c.statut).empty()) {
            EXPECT_EQ(r, "") << c.brut;
        } else {
            EXPECT_EQ(r.rfind(std::string("HTTP/1.1 ") + c.statut + " ", 0), 0u) << c.brut << "\n" << r.substr(0, 200);
            EXPECT_TRUE(reponseBienFormee(r)) << c.brut << "\n" << r.substr(0, 200);
        }
    }
    EXPECT_EQ(echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

TEST(LanBoucleLent, UnClientLentNeBloquePasLesAutres) {
    DossierTemporaire dossier;
    ReglagesServeur reglages = reglagesTest(dossier.chemin());
    reglages.delaiSocketMs = kDelaiSocketMs;
    WifiRuntime rt(std::move(reglages));
    peuplerEquipe(rt);
    rt.tables["clients"] = Json::array();
    for (int i = 0; i < 20000; ++i) rt.tables["clients"].push_back({{"id", std::to_string(i)}, {"nom", std::string(100, 'n')}});
    const std::uint16_t port = demarrer(rt, portLibre());
    const std::string jeton = connecter(rt, "c-awa", "awa.k", plateforme::maintenantMs());

    // A sends half a request body and stalls; B asks for a 2 MB snapshot and reads none of it.
    std::string erreur;
    plateforme::Socket a = plateforme::connecterTcp("127.0.0.1", port, erreur);
    plateforme::ecrireTout(a, "POST /api/wifi/login HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"identifiant\"");
    plateforme::Socket b = plateforme::connecterTcp("127.0.0.1", port, erreur);
    plateforme::ecrireTout(b, "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n");
    ASSERT_TRUE(attendreQue([&] { return connexionsEnCours(rt) == 2; }));
    // Others are served meanwhile, long before A's or B's 5-second time-outs.
    for (int i = 0; i < 5; ++i) {
        const std::string r = echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n", true, 2000);
        EXPECT_EQ(r.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    }
    // Neither stalled client holds the lock: it can be taken, soon. A plain lock here would hang
    // the suite instead of failing it.
    EXPECT_TRUE(attendreQue([&] {
        if (!rt.verrou.try_lock()) return false;
        rt.verrou.unlock();
        return true;
    }));
}

TEST(LanPorts, Candidats) {
    EXPECT_EQ(portsCandidats(65530), (std::vector<std::uint16_t>{65530, 65531, 65532, 65533, 65534}));
    EXPECT_TRUE(portsCandidats(65535).empty());
    EXPECT_EQ(portsCandidats(0).front(), 47820);
    EXPECT_EQ(portsCandidats(0).back(), 47829);
    EXPECT_EQ(portsCandidats(1000).size(), 10u);
}

TEST(LanPorts, PortOccupeDonneLeSuivant) {
    DossierTemporaire dossier;
    std::string erreur;
    plateforme::Socket occupe;
    std::uint16_t p = 0;
    for (int essai = 0; essai < 20 && !occupe.valide(); ++essai) {
        p = portLibre();
        if (p == 0 || p > 65000) continue;
        occupe = plateforme::ecouterTcp(p, erreur);
    }
    ASSERT_TRUE(occupe.valide());
    WifiRuntime rt(reglagesTest(dossier.chemin()));
    const std::uint16_t obtenu = demarrer(rt, p);
    EXPECT_GT(obtenu, p);
    EXPECT_LE(obtenu, p + 9);
    // A stop followed at once by a start gets the same port back.
    arreterServeur(rt);
    EXPECT_EQ(demarrer(rt, p), obtenu);
    EXPECT_EQ(echanger(obtenu, "OPTIONS / HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 204 No Content\r\n", 0), 0u);
}

TEST(LanPorts, PortZeroDonne47820QuandIlEstLibre) {
    std::string erreur;
    if (!plateforme::ecouterTcp(kPortParDefaut, erreur).valide()) GTEST_SKIP() << "47820 est pris sur cette machine";
    DossierTemporaire dossier;
    WifiRuntime rt(reglagesTest(dossier.chemin()));
    RegistreCommandes registre;
    enregistrerCommandesWifi(registre, rt);
    const ReponseCommande r = registre.appeler("demarrer_serveur_wifi", {{"port", 0}, {"snapshotJson", "pas du json"}});
    ASSERT_TRUE(r.ok) << r.erreur;
    const Json statut = Json::parse(*r.valeur);
    EXPECT_EQ(statut["port"], 47820);
    EXPECT_EQ(statut["actif"], true);
    EXPECT_EQ(statut["revision"], 0);
    EXPECT_EQ(statut["url_base"], "http://127.0.0.1:47820");
    registre.appeler("arreter_serveur_wifi", Json::object());
    const Json arrete = Json::parse(*registre.appeler("etat_serveur_wifi", Json::object()).valeur);
    EXPECT_EQ(arrete["actif"], false);
    EXPECT_EQ(arrete["url_base"], "");
    EXPECT_EQ(arrete["port"], 47820);
}

TEST(LanAdresse, ReglesEtRepli) {
    EXPECT_TRUE(adresseAcceptable(0xC0A80102));    // 192.168.1.2
    EXPECT_FALSE(adresseAcceptable(0));
    EXPECT_FALSE(adresseAcceptable(0x7F000001));   // 127.0.0.1
    EXPECT_FALSE(adresseAcceptable(0x7F0A0A0A));
    EXPECT_FALSE(adresseAcceptable(0xA9FE0101));   // 169.254.1.1
    EXPECT_TRUE(adresseAcceptable(0xA9FF0101));
    EXPECT_EQ(decouvrirAdresseLocale({}), "127.0.0.1");
    EXPECT_EQ(decouvrirAdresseLocale({"127.0.0.1:9", "pas une cible", "127.0.0.1:x", "127.0.0.1:0"}), "127.0.0.1");
}

TEST(LanRedemarrage, EtatRetrouveApresRedemarrage) {
    DossierTemporaire dossier;
    const std::string snapshot = Json{{"comptes", Json::array({compte("c-gil", "gil", "gestionnaire")})},
                                      {"tables", {{"clients", Json::array()}}}}.dump();
    const std::string mutation = R"({"type":"upsert","table":"clients","op_uuid":"op-1","record":{"id":"r1"}})";
    std::string jeton;
    {
        WifiRuntime rt(reglagesTest(dossier.chemin()));
        RegistreCommandes registre;
        enregistrerCommandesWifi(registre, rt);
        const auto r = registre.appeler("demarrer_serveur_wifi", {{"port", portLibre()}, {"snapshotJson", snapshot}});
        ASSERT_TRUE(r.ok) << r.erreur;
        const int port = Json::parse(*r.valeur)["port"];
        const std::string corps = R"({"identifiant":"gil","pin_hash_hex":"pin-c-gil","mot_de_passe_hash_hex":"mdp-c-gil"})";
        const std::string ok = echanger(static_cast<std::uint16_t>(port), "POST /api/wifi/login HTTP/1.1\r\nContent-Length: " +
                                        std::to_string(corps.size()) + "\r\n\r\n" + corps);
        jeton = Json::parse(corpsHttp(ok))["token"];
        const std::string m = echanger(static_cast<std::uint16_t>(port), "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " +
                                       jeton + "\r\nContent-Length: " + std::to_string(mutation.size()) + "\r\n\r\n" + mutation);
        ASSERT_EQ(m.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << m;
    }  // the program ends before the main device pulled the change

    WifiRuntime rt(reglagesTest(dossier.chemin()));
    RegistreCommandes registre;
    enregistrerCommandesWifi(registre, rt);
    const auto r = registre.appeler("demarrer_serveur_wifi", {{"port", portLibre()}, {"snapshotJson", snapshot}});
    ASSERT_TRUE(r.ok) << r.erreur;
    const Json statut = Json::parse(*r.valeur);
    EXPECT_EQ(statut["revision"], 2);  // saved 2 (snapshot + mutation) > 1 (this start's snapshot)
    ASSERT_EQ(statut["sessions"].size(), 1u);
    EXPECT_EQ(statut["sessions"][0]["token"], jeton);
    const auto port = static_cast<std::uint16_t>(statut["port"].get<int>());
    // The old token still opens the snapshot, which shows the change laid over the owner's tables.
    const std::string s = echanger(port, "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + jeton + "\r\n\r\n");
    ASSERT_EQ(s.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << s;
    EXPECT_EQ(Json::parse(corpsHttp(s))["tables"]["clients"][0]["id"], "r1");
    // A retry of the same operation is idempotent; the main device still receives the change once.
    const std::string again = echanger(port, "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " + jeton +
                                       "\r\nContent-Length: " + std::to_string(mutation.size()) + "\r\n\r\n" + mutation);
    EXPECT_EQ(Json::parse(corpsHttp(again))["idempotent"], true);
    const Json tirage = Json::parse(*registre.appeler("tirer_mutations_wifi", Json::object()).valeur);
    ASSERT_EQ(tirage["mutations"].size(), 1u);
    EXPECT_EQ(tirage["mutations"][0]["op_uuid"], "op-1");
}

}  // namespace
}  // namespace lumivane::lan
