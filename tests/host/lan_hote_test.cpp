// The API answers only under the names of this machine, and refuses oversized login bodies before
// reading them.
#include <gtest/gtest.h>

#include "lan/bornes.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

// Before: any Host was served, so a page of another site that the visitor's browser resolved to
// this machine (DNS rebinding) could call salt, join and login from inside the studio's Wi-Fi.
TEST(LanHote, NomsAcceptes) {
    DossierTemporaire d;
    ReglagesServeur r = reglagesTest(d.chemin());
    r.nomsHote = {"pc-studio", "pc-studio.local", "equipe.lan"};
    struct Cas { std::optional<std::string> hote; bool accepte; } cas[] = {
        {std::nullopt, true}, {"192.168.1.20", true}, {"192.168.1.20:47820", true}, {"127.0.0.1:1", true},
        {"localhost", true}, {"LOCALHOST:47820", true}, {"localhost.", true}, {"pc-studio", true},
        {"PC-Studio.local:47820", true}, {"equipe.lan:8080", true},
        {"evil.example", false}, {"evil.example:47820", false}, {"192.168.1.256", false}, {"1.2.3", false},
        {"1.2.3.4.5", false}, {"01234.1.1.1", false}, {"[::1]:47820", false}, {"", false}, {":47820", false},
        {"localhost.evil.example", false}, {"pc-studio.evil", false}, {"192.168.1.20.nip.io", false},
    };
    for (const auto& c : cas) EXPECT_EQ(hoteAccepte(c.hote, r), c.accepte) << c.hote.value_or("(aucun)");
}

TEST(LanHote, RefusDeLApiSousUnAutreNom) {
    DossierTemporaire d;
    WifiRuntime rt(reglagesTest(d.chemin()));
    peuplerEquipe(rt);
    for (const char* chemin : {"/api/wifi/info", "/api/wifi/salt?identifiant=awa.k"}) {
        Requete req = requete("GET", chemin);
        req.hote = "evil.example";
        const Reponse r = repondre(req, rt, kT0);
        EXPECT_EQ(r.statut, 403) << chemin;
        EXPECT_EQ(corpsJson(r), (Json{{"ok", false}, {"erreur", "Nom d'hôte refusé : ouvrez l'adresse IP de l'appareil maître."}}));
        req.hote = "192.168.1.20:47820";
        EXPECT_EQ(repondre(req, rt, kT0).statut, 200) << chemin;
    }
    // The delivered page is public and names nothing: it is served whatever the host.
    Requete page = requete("GET", "/");
    page.hote = "evil.example";
    EXPECT_EQ(repondre(page, rt, kT0).statut, 200);
    // The name read from the raw request.
    const auto lue = lireRequete("GET /api/wifi/info HTTP/1.1\r\nHost:  equipe.lan:47820 \r\n\r\n");
    ASSERT_TRUE(lue);
    EXPECT_EQ(lue->hote, "equipe.lan:47820");
}

// Before: salt, join, login and logout parsed up to 4 MiB under the lock.
TEST(LanHote, CorpsDAuthentificationPlafonnes) {
    DossierTemporaire d;
    WifiRuntime rt(reglagesTest(d.chemin()));
    peuplerEquipe(rt);
    const std::string rembourrage(kCorpsAuthentificationMax, ' ');
    for (const char* chemin : {"/api/wifi/login", "/api/wifi/rejoindre", "/api/wifi/logout"}) {
        const Json corps{{"identifiant", "awa.k"}, {"pin_hash_hex", "pin-c-awa"}, {"mot_de_passe_hash_hex", "mdp-c-awa"}};
        const Reponse r = repondre(requete("POST", chemin, corps.dump() + rembourrage), rt, kT0);
        EXPECT_EQ(r.statut, 400) << chemin;
        EXPECT_EQ(corpsJson(r)["erreur"], "Requête trop volumineuse.");
    }
    EXPECT_TRUE(rt.sessions.empty());
    // Just under the limit: served.
    const Json corps{{"identifiant", "awa.k"}, {"pin_hash_hex", "pin-c-awa"}, {"mot_de_passe_hash_hex", "mdp-c-awa"}};
    const std::string texte = corps.dump();
    EXPECT_EQ(repondre(requete("POST", "/api/wifi/login", texte + std::string(kCorpsAuthentificationMax - texte.size(), ' ')), rt, kT0).statut, 200);
}

}  // namespace
}  // namespace lumivane::lan
