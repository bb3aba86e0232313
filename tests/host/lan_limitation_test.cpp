// Throttling of repeated failures: the counting rule alone, then the login, join and salt
// endpoints under a controlled clock.
#include <gtest/gtest.h>

#include "lan/limitation.hpp"
#include "lan/sessions.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

constexpr std::uint64_t S = 1000;  // one second

TEST(LanLimitation, AttentesQuiDoublent) {
    // Each failure at `t`, then the wait announced right after it.
    struct Cas { std::uint64_t t; std::uint64_t attente; } cas[] = {
        {0, 0}, {1 * S, 0}, {2 * S, 0}, {3 * S, 0},
        {4 * S, 30 * S},     // the fifth failure: 30 s
        {34 * S, 60 * S},    // once the wait is over, each failure doubles it
        {94 * S, 120 * S}, {214 * S, 240 * S}, {454 * S, 480 * S},
        {934 * S, 900 * S},  // never beyond 15 minutes
        {1834 * S, 900 * S},
    };
    LimitationTentatives l;
    for (const auto& c : cas) {
        EXPECT_FALSE(l.attenteRestante("awa", c.t)) << c.t;
        l.echec("awa", c.t);
        EXPECT_EQ(l.attenteRestante("awa", c.t).value_or(0), c.attente) << c.t;
    }
    EXPECT_EQ(l.attenteRestante("awa", 1834 * S + 899 * S), 1 * S);
    EXPECT_FALSE(l.attenteRestante("awa", 1834 * S + 900 * S));
    EXPECT_FALSE(l.attenteRestante("lea", 1834 * S));  // each key on its own
    l.reussite("awa");
    EXPECT_FALSE(l.attenteRestante("awa", 1834 * S + 1));
    l.echec("awa", 1834 * S + 1);
    EXPECT_FALSE(l.attenteRestante("awa", 1834 * S + 1));  // counting starts afresh
}

TEST(LanLimitation, EntreesBornees) {
    LimitationTentatives l(ReglesLimitation{1, 30 * S, 900 * S, 3600 * S, 3});
    for (const char* cle : {"a", "b", "c"}) l.echec(cle, 10 * S);
    l.echec("a", 11 * S);  // "a" is now the most recent
    l.echec("d", 12 * S);  // full: "b", whose failure is the oldest, makes room
    EXPECT_EQ(l.taille(), 3u);
    EXPECT_FALSE(l.attenteRestante("b", 12 * S));
    for (const char* cle : {"a", "c", "d"}) EXPECT_TRUE(l.attenteRestante(cle, 12 * S)) << cle;
    // More than an hour without failure and no wait left: forgotten when a new key comes.
    l.echec("e", 3611 * S);
    EXPECT_EQ(l.taille(), 3u);  // "c" goes; "a" and "d" are within their hour
    l.echec("f", 3613 * S);
    EXPECT_EQ(l.taille(), 2u);  // "a" and "d" go; "e" and "f" stay
}

TEST(LanLimitation, Message) {
    struct Cas { std::uint64_t ms; const char* texte; } cas[] = {
        {30000, "Trop de tentatives. Réessayez dans 30 s."}, {1, "Trop de tentatives. Réessayez dans 1 s."},
        {29001, "Trop de tentatives. Réessayez dans 30 s."}, {59000, "Trop de tentatives. Réessayez dans 59 s."},
        {59001, "Trop de tentatives. Réessayez dans 1 min."}, {60001, "Trop de tentatives. Réessayez dans 2 min."},
        {900000, "Trop de tentatives. Réessayez dans 15 min."},
    };
    for (const auto& c : cas) EXPECT_EQ(messageTropDeTentatives(c.ms), c.texte) << c.ms;
}

class LanTentatives : public ::testing::Test {
protected:
    LanTentatives() : rt(reglagesTest(dossier.chemin())) {
        peuplerEquipe(rt);
        rt.invitations = {Json{{"code", "111111"}, {"statut", "active"}, {"collaborateur_id", "c-awa"}}};
    }
    Reponse appel(const char* quoi, const std::string& valeur, const char* adresse, std::uint64_t t) {
        const std::string q(quoi);
        Requete r = q == "salt"  ? requete("GET", "/api/wifi/salt?identifiant=" + valeur)
                    : q == "code" ? requete("POST", "/api/wifi/rejoindre", Json{{"code", valeur}}.dump())
                    : q == "pin"  ? requete("POST", "/api/wifi/login",
                                            Json{{"identifiant", "awa.k"}, {"pin_hash_hex", valeur},
                                                 {"mot_de_passe_hash_hex", "mdp-c-awa"}}.dump())
                                  : requete("POST", "/api/wifi/login", Json{{"identifiant", valeur}}.dump());
        r.adresseClient = adresse;
        return repondre(r, rt, t);
    }
    DossierTemporaire dossier;
    WifiRuntime rt;
};

// Each row: one attempt and the answer it gets. "pin" counts per identifier and address, "code" per address,
// "salt" and "login" with an unknown identifier share one count per address.
TEST_F(LanTentatives, RefusParIdentifiantEtParAdresse) {
    constexpr const char* A = "192.168.1.20";
    constexpr const char* B = "192.168.1.21";
    constexpr std::uint64_t T = kT0;
    const char* pinFaux = "Code PIN incorrect.";
    const char* codeFaux = "Code d'invitation introuvable sur l'appareil maître.";
    const char* inconnu = "Identifiant collaborateur introuvable sur l'appareil maître.";
    struct Cas { const char* quoi; std::string valeur; const char* adresse; std::uint64_t t; int statut; std::string erreur; } cas[] = {
        // Wrong PINs for one identifier from A: A waits for that identifier, B does not.
        {"pin", "x1", A, T, 401, pinFaux}, {"pin", "x2", A, T, 401, pinFaux}, {"pin", "x3", B, T, 401, pinFaux},
        {"pin", "x4", A, T, 401, pinFaux}, {"pin", "x5", A, T, 401, pinFaux}, {"pin", "x6", A, T, 401, pinFaux},
        {"pin", "pin-c-awa", A, T + 1, 401, "Trop de tentatives. Réessayez dans 30 s."},  // even the right PIN
        {"pin", "x7", A, T + 29 * S, 401, "Trop de tentatives. Réessayez dans 1 s."},
        {"pin", "pin-c-awa", B, T + 29 * S, 200, ""},  // the owner's collaborator is not locked out
        {"pin", "x7", A, T + 30 * S, 401, pinFaux},
        {"pin", "pin-c-awa", A, T + 31 * S, 401, "Trop de tentatives. Réessayez dans 59 s."},
        {"pin", "pin-c-awa", A, T + 90 * S, 200, ""},  // a success clears the count
        {"pin", "x8", A, T + 90 * S, 401, pinFaux},
        // Wrong codes from A: A waits, B does not, and a waiting A cannot join even with a good code.
        {"code", "000001", A, T, 404, codeFaux}, {"code", "000002", A, T, 404, codeFaux},
        {"code", "111111", A, T, 200, ""},
        {"code", "000003", A, T, 404, codeFaux}, {"code", "000004", A, T, 404, codeFaux},
        {"code", "000005", A, T, 404, codeFaux},
        {"code", "111111", A, T + 1 * S, 404, "Trop de tentatives. Réessayez dans 29 s."},
        {"code", "111111", B, T + 1 * S, 200, ""},
        {"code", "000006", A, T + 30 * S, 404, codeFaux},
        {"code", "000007", A, T + 31 * S, 404, "Trop de tentatives. Réessayez dans 59 s."},
        // Unknown identifiers, through the salt and the login alike.
        {"salt", "x1", A, T, 404, inconnu}, {"login", "x2", A, T, 401, "Identifiant introuvable sur l'appareil maître."},
        {"salt", "gil", A, T, 200, ""}, {"salt", "x3", A, T, 404, inconnu}, {"salt", "x4", A, T, 404, inconnu},
        {"salt", "x5", A, T, 404, inconnu},
        {"salt", "gil", A, T, 404, "Trop de tentatives. Réessayez dans 30 s."},  // learns nothing more
        {"login", "x6", A, T, 401, "Trop de tentatives. Réessayez dans 30 s."},
        {"salt", "gil", B, T, 200, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.quoi) + " " + c.valeur + " " + c.adresse + " +" + std::to_string(c.t - T));
        const Reponse r = appel(c.quoi, c.valeur, c.adresse, c.t);
        EXPECT_EQ(r.statut, c.statut);
        EXPECT_EQ(r.typeContenu, "application/json; charset=utf-8");
        const Json j = corpsJson(r);
        if (c.statut == 200) {
            EXPECT_EQ(j["ok"], true);
        } else {
            EXPECT_EQ(j, (Json{{"ok", false}, {"erreur", c.erreur}}));  // the same form as every refusal
        }
    }
}

// Before: failures counted per identifier only, so anyone on the Wi-Fi could keep one account
// locked out for everybody. Per identifier alone the ceiling is higher: many addresses guessing
// one PIN still meet a limit.
TEST_F(LanTentatives, PlafondParIdentifiantSeulPlusHaut) {
    auto adresse = [](int i) { return "10.0.0." + std::to_string(i); };
    for (int i = 0; i < 30; ++i) {
        // Four failures from each address: none of them waits on its own.
        for (int k = 0; k < 4 && i * 4 + k < 30; ++k)
            ASSERT_EQ(corpsJson(appel("pin", "faux", adresse(i).c_str(), kT0))["erreur"], "Code PIN incorrect.") << i;
    }
    EXPECT_EQ(corpsJson(appel("pin", "pin-c-awa", "10.0.0.200", kT0 + 1))["erreur"], "Trop de tentatives. Réessayez dans 30 s.");
    EXPECT_EQ(appel("pin", "pin-c-awa", "10.0.0.200", kT0 + 30 * S).statut, 200);
}

TEST_F(LanTentatives, UnRefusLimiteNeTouchePasAuCompte) {
    for (int i = 0; i < 5; ++i) appel("pin", "faux", "", kT0);
    // Even the first access and the invitation are left alone while the identifier waits.
    rt.comptes[0]["premier_acces"] = true;
    const Json avant = Json(rt.comptes);
    Json corps{{"identifiant", "awa.k"}, {"pin_hash_hex", "pin-c-awa"}, {"mot_de_passe_hash_hex", "mdp-c-awa"},
               {"nouveau_sel_hex", "s"}, {"nouveau_pin_hash_hex", "p"}, {"nouveau_mdp_hash_hex", "m"}, {"code_invite", "111111"}};
    EXPECT_EQ(repondre(requete("POST", "/api/wifi/login", corps.dump()), rt, kT0 + 1).statut, 401);
    EXPECT_EQ(Json(rt.comptes), avant);
    EXPECT_EQ(rt.invitations[0]["statut"], "active");
    EXPECT_TRUE(rt.sessions.empty());
    EXPECT_FALSE(rt.comptes_modifies);
    EXPECT_FALSE(rt.invitations_modifiees);
}

}  // namespace
}  // namespace lumivane::lan
