// Salt, joining, login, logout and the session check, on the endpoints directly.
#include <set>

#include <gtest/gtest.h>

#include "lan/sessions.hpp"
#include "lan/texte.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

// Each test builds its own fixture: a fresh temporary folder, a runtime with short time-outs whose
// state file lives there, and the five accounts of peuplerEquipe. Tests then change rt directly
// and send requests through repondre without a socket.
class LanSessions : public ::testing::Test {
protected:
    // The runtime's settings need the folder's path. This works only because dossier is declared
    // before rt, so it is already built when rt's initializer runs.
    LanSessions() : rt(reglagesTest(dossier.chemin())) { peuplerEquipe(rt); }

    // The body is serialized with dump and the token travels in the request's token field. The
    // time defaults to kT0, so a test moves the clock by passing t.
    Reponse post(const std::string& chemin, const Json& corps, std::uint64_t t = kT0, std::string jeton = "") {
        return repondre(requete("POST", chemin, corps.dump(), std::move(jeton)), rt, t);
    }
    // The snapshot endpoint serves as the session check: its status and error message are the
    // verdict on the token at time t.
    Reponse snapshot(const std::string& jeton, std::uint64_t t) {
        return repondre(requete("GET", "/api/wifi/snapshot", "", jeton), rt, t);
    }
    // Returns the "erreur" field, or an empty string when it is absent. corpsJson parses the body,
    // so a body that is not JSON throws instead.
    static std::string erreur(const Reponse& r) { return corpsJson(r).value("erreur", ""); }

    DossierTemporaire dossier;
    WifiRuntime rt;
};

// The identifier value is percent-decoded, trimmed and matched case-insensitively. Other query
// keys are ignored, and a bare key without '=' does not stop a later one from being read. The key
// name itself is case-sensitive, so "Identifiant" gives 404. A revoked account answers 403.
// Expected bodies list their keys in sorted order.
TEST_F(LanSessions, Salt) {
    struct Cas { const char* query; int statut; const char* attendu; } cas[] = {
        {"identifiant=%20Awa.K%20", 200, R"({"a_mot_de_passe":true,"ok":true,"premier_acces":false,"sel_hex":"sel-c-awa"})"},
        {"x=1&identifiant=AWA.K", 200, R"({"a_mot_de_passe":true,"ok":true,"premier_acces":false,"sel_hex":"sel-c-awa"})"},
        {"identifiant&identifiant=neo", 200, R"({"a_mot_de_passe":true,"ok":true,"premier_acces":true,"sel_hex":"sel-c-neo"})"},
        {"Identifiant=awa.k", 404, R"({"erreur":"Identifiant collaborateur introuvable sur l'appareil maître.","ok":false})"},
        {"identifiant=inconnu", 404, R"({"erreur":"Identifiant collaborateur introuvable sur l'appareil maître.","ok":false})"},
        {"identifiant=rev", 403, R"({"erreur":"Ce compte a été révoqué par le Propriétaire.","ok":false})"},
    };
    for (const auto& c : cas) {
        const Reponse r = repondre(requete("GET", std::string("/api/wifi/salt?") + c.query), rt, kT0);
        EXPECT_EQ(r.statut, c.statut) << c.query;
        EXPECT_EQ(r.corps(), c.attendu) << c.query;
        // The JSON content type is required on refusals as well as on successes.
        EXPECT_EQ(r.typeContenu, "application/json; charset=utf-8");
    }
}

TEST_F(LanSessions, IdentifiantEnMinusculesUnicode) {
    // These identifiers are stored in upper case outside ASCII. The lookup must therefore
    // lower-case the stored value as well as the query.
    rt.comptes.push_back(compte("c-eli", "ÉLODIE", "operateur"));
    rt.comptes.push_back(compte("c-sig", "ΟΔΟΣ", "operateur"));
    EXPECT_EQ(repondre(requete("GET", "/api/wifi/salt?identifiant=%C3%A9lodie"), rt, kT0).statut, 200);
    EXPECT_EQ(repondre(requete("GET", "/api/wifi/salt?identifiant=%CE%BF%CE%B4%CE%BF%CF%82"), rt, kT0).statut, 200);
    // A lone "Σ" and "ΣΑ" give σ, while "AΣ." gives the final form ς before punctuation. "İ"
    // becomes i followed by a combining dot. Title-case ǅ, the numeral Ⅻ and the four-byte 𐐀 are
    // also lowered. ß stays as it is because this is lower-casing, not case folding.
    struct Cas { const char* entree; const char* attendu; } cas[] = {
        {"Awa.K", "awa.k"}, {"ÀÉÎÕÜ", "àéîõü"}, {"İ", "i\xCC\x87"}, {"ΟΔΟΣ", "οδος"}, {"ΣΑ", "σα"},
        {"Σ", "σ"}, {"AΣ.", "aς."}, {"ǅ", "ǆ"}, {"Ⅻ", "ⅻ"}, {"𐐀", "𐐨"}, {"ß", "ß"},
    };
    for (const auto& c : cas) EXPECT_EQ(minusculesUnicode(c.entree), c.attendu) << c.entree;
}

TEST_F(LanSessions, Rejoindre) {
    // 111111 expires 1000 ms after kT0, and 444444 expired 1 ms before it. 555555 points to an
    // unknown id but carries "GIL". 666666 points only to an unknown id, and 777777 points to the
    // revoked account.
    rt.invitations = {
        Json{{"code", "111111"}, {"statut", "active"}, {"collaborateur_id", "c-awa"}, {"expire_le_ms", kT0 + 1000}},
        Json{{"code", "222222"}, {"statut", "consommee"}, {"collaborateur_id", "c-awa"}},
        Json{{"code", "333333"}, {"statut", "annulee"}, {"collaborateur_id", "c-awa"}},
        Json{{"code", "444444"}, {"statut", "active"}, {"collaborateur_id", "c-awa"}, {"expire_le_ms", kT0 - 1}},
        Json{{"code", "555555"}, {"statut", "active"}, {"collaborateur_id", "zz"}, {"identifiant", "GIL"}},
        Json{{"code", "666666"}, {"statut", "active"}, {"collaborateur_id", "zz"}},
        Json{{"code", "777777"}, {"statut", "active"}, {"collaborateur_id", "c-rev"}},
    };
    // A null statutApres means there is no stored invitation to inspect afterwards.
    struct Cas { const char* code; int statut; const char* erreur; const char* statutApres; } cas[] = {
        {" 111111 ", 200, "", "reservee"},
        {"111111", 200, "", "reservee"},  // a reserved code can be presented again
        {"222222", 400, "Cette invitation a déjà été utilisée.", "consommee"},
        {"333333", 400, "Cette invitation a été annulée.", "annulee"},
        {"444444", 400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.", "expiree"},
        {"444444", 400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.", "expiree"},
        {"555555", 200, "", "reservee"},
        {"666666", 404, "Compte collaborateur associé introuvable.", "active"},
        {"777777", 403, "Ce compte collaborateur a été révoqué.", "active"},
        {"999999", 404, "Code d'invitation introuvable sur l'appareil maître.", nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        const Reponse r = post("/api/wifi/rejoindre", Json{{"code", c.code}, {"device_label", "x"}});
        EXPECT_EQ(r.statut, c.statut);
        if (c.statut != 200) {
            EXPECT_EQ(erreur(r), c.erreur);
        }
        if (c.statutApres == nullptr) continue;
        for (const Json& inv : rt.invitations) {
            // Codes are trimmed before lookup, so " 111111 " must be compared with its stored
            // form.
            if (inv["code"] == std::string(rogner(c.code))) {
                EXPECT_EQ(inv["statut"], c.statutApres);
            }
        }
    }
    EXPECT_TRUE(rt.invitations_modifiees);
    // 555555 is reserved by now, and presenting it again answers the linked account's public form.
    // That form has sorted keys, no hashes and a_mot_de_passe true, because the account has a
    // password hash.
    const Reponse ok = post("/api/wifi/rejoindre", Json{{"code", "555555"}});
    EXPECT_EQ(ok.corps(), R"({"a_mot_de_passe":true,"identifiant":"gil","nom_complet":"Nom gil","ok":true,)"
                          R"("premier_acces":false,"role":"gestionnaire","sel_hex":"sel-c-gil"})");
    // A body that is not JSON reads as an empty object.
    EXPECT_EQ(repondre(requete("POST", "/api/wifi/rejoindre", "{pas du json"), rt, kT0).statut, 404);
}

TEST_F(LanSessions, LoginRefus) {
    // One account has no password hash and one has an empty PIN hash.
    rt.comptes.push_back(Json{{"id", "c-sansmdp"}, {"identifiant", "solo"}, {"actif", true}, {"pin_hash_hex", "p"}});
    rt.comptes.push_back(Json{{"id", "c-vide"}, {"identifiant", "vide"}, {"actif", true}, {"pin_hash_hex", ""}});
    // The order of checks shows in these cases. Revocation is checked before the PIN, and the PIN
    // before the password. A missing password fails when the account has one. An empty stored PIN
    // never matches, even an empty one. A first-access login missing any of the three new values
    // is refused with 400.
    struct Cas { Json corps; int statut; const char* erreur; } cas[] = {
        {Json::object(), 401, "Identifiant introuvable sur l'appareil maître."},
        {{{"identifiant", "rev"}, {"pin_hash_hex", "pin-c-rev"}}, 403, "Ce compte collaborateur a été révoqué par le Propriétaire."},
        {{{"identifiant", "awa.k"}, {"pin_hash_hex", "faux"}, {"mot_de_passe_hash_hex", "mdp-c-awa"}}, 401, "Code PIN incorrect."},
        {{{"identifiant", "awa.k"}, {"pin_hash_hex", "pin-c-awa"}, {"mot_de_passe_hash_hex", "mdp-c-awX"}}, 401, "Mot de passe incorrect."},
        {{{"identifiant", "awa.k"}, {"pin_hash_hex", "pin-c-awa"}}, 401, "Mot de passe incorrect."},
        {{{"identifiant", "vide"}, {"pin_hash_hex", ""}}, 401, "Code PIN incorrect."},
        {{{"identifiant", "solo"}, {"pin_hash_hex", "pX"}}, 401, "Code PIN incorrect."},
        {{{"identifiant", "neo"}, {"pin_hash_hex", "pin-c-neo"}, {"mot_de_passe_hash_hex", "mdp-c-neo"},
          {"nouveau_sel_hex", "s"}, {"nouveau_pin_hash_hex", "p"}}, 400,
         "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre nouveau PIN à 6 chiffres."},
    };
    // This copy lets the test prove that no refusal touches the accounts, the sessions or the
    // modified flag.
    const Json comptesAvant = rt.comptes;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.corps.dump());
        const Reponse r = post("/api/wifi/login", c.corps);
        EXPECT_EQ(r.statut, c.statut);
        EXPECT_EQ(erreur(r), c.erreur);
    }
    EXPECT_EQ(Json(rt.comptes), comptesAvant);
    EXPECT_TRUE(rt.sessions.empty());
    EXPECT_FALSE(rt.comptes_modifies);
    // Without a password hash on the account, whatever password is sent does not matter.
    EXPECT_EQ(post("/api/wifi/login", {{"identifiant", "SOLO"}, {"pin_hash_hex", "p"}, {"mot_de_passe_hash_hex", "x"}}).statut, 200);
}

TEST_F(LanSessions, LoginOuvreUneSession) {
    rt.structure = Json{{"nomOrganisme", "Studio"}};
    rt.revision = 7;
    rt.invitations = {Json{{"code", "123456"}, {"statut", "reservee"}}, Json{{"code", "123456"}, {"statut", "active"}}};
    // The identifier and the invitation code are trimmed, and the identifier is lower-cased. The
    // 100-character label is cut to 80.
    const Reponse r = post("/api/wifi/login", {{"identifiant", " Awa.K "}, {"pin_hash_hex", "pin-c-awa"},
                                               {"mot_de_passe_hash_hex", "mdp-c-awa"}, {"code_invite", " 123456 "},
                                               {"device_label", std::string(100, 'e')}}, kT0);
    ASSERT_EQ(r.statut, 200) << r.corps();
    const Json j = corpsJson(r);
    const std::string jeton = j["token"];
    // The token is 64 lower-case hexadecimal characters.
    EXPECT_EQ(jeton.size(), 64u);
    EXPECT_EQ(jeton.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(j["compte"], formePublique(rt.comptes[0]));
    EXPECT_FALSE(j["compte"].contains("pin_hash_hex"));
    EXPECT_EQ(j["structure"], rt.structure);
    EXPECT_EQ(j["revision"], 7);
    for (const Json& inv : rt.invitations) EXPECT_EQ(inv["statut"], "consommee");
    EXPECT_TRUE(rt.invitations_modifiees);
    ASSERT_EQ(rt.sessions.size(), 1u);
    // A session stores the account's identity, the label and three times. Its expiry is creation
    // plus 86400000 ms, a 24-hour cap. Its last activity starts at creation.
    EXPECT_EQ(rt.sessions[0], (Json{{"token", jeton}, {"compte_id", "c-awa"}, {"identifiant", "awa.k"},
                                    {"nom_complet", "Nom awa.k"}, {"role", "operateur"},
                                    {"device_label", std::string(80, 'e')}, {"cree_le_ms", kT0},
                                    {"derniere_activite_ms", kT0}, {"expire_le_ms", kT0 + 86400000},
                                    {"revoquee", false}}));
    // Two logins give two sessions; a numeric label becomes the default one; labels are cut by characters.
    post("/api/wifi/login", {{"identifiant", "awa.k"}, {"pin_hash_hex", "pin-c-awa"},
                             {"mot_de_passe_hash_hex", "mdp-c-awa"}, {"device_label", 42}});
    // Each "é" is two UTF-8 bytes, so 90 of them cut to 80 characters leave 160 bytes. This proves
    // the cut counts characters, not bytes.
    std::string accents;
    for (int i = 0; i < 90; ++i) accents += "é";
    post("/api/wifi/login", {{"identifiant", "awa.k"}, {"pin_hash_hex", "pin-c-awa"},
                             {"mot_de_passe_hash_hex", "mdp-c-awa"}, {"device_label", accents}});
    ASSERT_EQ(rt.sessions.size(), 3u);
    EXPECT_EQ(rt.sessions[1]["device_label"], "Appareil collaborateur");
    EXPECT_EQ(rt.sessions[2]["device_label"].get<std::string>().size(), 160u);
    // Three logins must give three distinct tokens.
    std::set<std::string> jetons;
    for (const Json& s : rt.sessions) jetons.insert(s["token"].get<std::string>());
    EXPECT_EQ(jetons.size(), 3u);
}

TEST_F(LanSessions, PremierAcces) {
    // The lengths of the new salt and hashes match the hexadecimal sizes that
    // PremierAccesValeursBornees accepts.
    const std::string s2(32, 'a'), p2(64, 'b'), m2(64, 'c');
    const Reponse r = post("/api/wifi/login", {{"identifiant", "neo"}, {"pin_hash_hex", "pin-c-neo"},
                                               {"mot_de_passe_hash_hex", "mdp-c-neo"}, {"nouveau_sel_hex", s2},
                                               {"nouveau_pin_hash_hex", p2}, {"nouveau_mdp_hash_hex", m2}});
    ASSERT_EQ(r.statut, 200) << r.corps();
    // neo is the fifth account of peuplerEquipe.
    const Json& neo = rt.comptes[4];
    EXPECT_EQ(neo["sel_hex"], s2);
    EXPECT_EQ(neo["pin_hash_hex"], p2);
    EXPECT_EQ(neo["mot_de_passe_hash_hex"], m2);
    EXPECT_EQ(neo["premier_acces"], false);
    EXPECT_TRUE(rt.comptes_modifies);
    const Json publique = corpsJson(r)["compte"];
    EXPECT_EQ(publique["premier_acces"], false);
    EXPECT_FALSE(publique.contains("sel_hex") || publique.contains("pin_hash_hex") ||
                 publique.contains("mot_de_passe_hash_hex"));
    // The old hashes no longer open a session; the new ones do.
    EXPECT_EQ(post("/api/wifi/login", {{"identifiant", "neo"}, {"pin_hash_hex", "pin-c-neo"},
                                       {"mot_de_passe_hash_hex", "mdp-c-neo"}}).statut, 401);
    EXPECT_EQ(post("/api/wifi/login", {{"identifiant", "neo"}, {"pin_hash_hex", p2}, {"mot_de_passe_hash_hex", m2}}).statut, 200);
}

// The new salt and hashes become the account's and travel to the owner: up to 4 MiB of anything
// would otherwise sit in every snapshot. Only lower-case hexadecimal of the derived lengths passes.
TEST_F(LanSessions, PremierAccesValeursBornees) {
    // Each case breaks exactly one rule: a salt of 31 or 33 characters, a hash of 63 or 65,
    // upper-case hexadecimal, or a non-hexadecimal letter.
    const std::string sel(32, 'a'), empreinte(64, 'b');
    struct Cas { std::string sel, pin, mdp; } cas[] = {
        {std::string(31, 'a'), empreinte, empreinte}, {std::string(33, 'a'), empreinte, empreinte},
        {sel, std::string(63, 'b'), empreinte},        {sel, empreinte, std::string(65, 'b')},
        {std::string(32, 'A'), empreinte, empreinte},  {sel, std::string(64, 'g'), empreinte},
    };
    for (const auto& c : cas) {
        const Reponse r = post("/api/wifi/login", {{"identifiant", "neo"}, {"pin_hash_hex", "pin-c-neo"},
                                                   {"mot_de_passe_hash_hex", "mdp-c-neo"}, {"nouveau_sel_hex", c.sel},
                                                   {"nouveau_pin_hash_hex", c.pin}, {"nouveau_mdp_hash_hex", c.mdp}});
        // The values are cut in the failure message to keep it readable.
        EXPECT_EQ(r.statut, 400) << c.sel.substr(0, 40) << " " << c.pin.substr(0, 70) << " " << c.mdp.size();
        EXPECT_EQ(corpsJson(r)["erreur"], "Premier accès : nouveau sel ou nouvelles empreintes invalides.");
    }
    // After every refusal the account keeps its first-access flag and its salt, and the modified
    // flag stays false.
    EXPECT_EQ(rt.comptes[4]["premier_acces"], true);
    EXPECT_EQ(rt.comptes[4]["sel_hex"], "sel-c-neo");
    EXPECT_FALSE(rt.comptes_modifies);
}

// Inactivity is limited to 300000 ms, and each accepted check restarts the count. The check at
// +299000 passes. The next one, 300000 ms later, passes too, so the limit is inclusive. After a
// gap of 300001 ms the session expires, and the next attempt reports revocation, so an expired
// session is marked revoked.
TEST_F(LanSessions, VerificationDansLeTemps) {
    const std::string jeton = connecter(rt, "c-awa", "awa.k", kT0);
    struct Etape { std::uint64_t t; int statut; const char* erreur; } etapes[] = {
        {kT0 + 299000, 200, ""},                 // 4 min 59 s: accepted, the 5 minutes start again
        {kT0 + 299000 + 300000, 200, ""},        // exactly 5 minutes later
        {kT0 + 299000 + 600001, 401, "Session expirée après 5 minutes d'inactivité."},
        {kT0 + 299000 + 600002, 401, "Session révoquée par le Propriétaire."},
    };
    for (const auto& e : etapes) {
        const Reponse r = snapshot(jeton, e.t);
        EXPECT_EQ(r.statut, e.statut) << e.t - kT0;
        if (e.statut != 200) {
            EXPECT_EQ(erreur(r), e.erreur);
        }
    }
    EXPECT_EQ(erreur(snapshot("", kT0)), "Jeton de session manquant.");
    // A well-formed token that no session holds, and a real token missing one character, both read
    // as unknown.
    EXPECT_EQ(erreur(snapshot(std::string(64, '0'), kT0)), "Session inconnue ou expirée.");
    EXPECT_EQ(erreur(snapshot(jeton.substr(1), kT0)), "Session inconnue ou expirée.");
}

TEST_F(LanSessions, DureeMaximaleDe24Heures) {
    const std::string jeton = connecter(rt, "c-awa", "awa.k", kT0);
    std::uint64_t t = kT0;
    // A check every 240000 ms stays within the inactivity limit. The loop stops at 359 steps,
    // 86160000 ms after login, so the next check falls exactly on the 24-hour cap.
    while (t + 240000 < kT0 + 86400000) { t += 240000; ASSERT_EQ(snapshot(jeton, t).statut, 200); }
    EXPECT_EQ(snapshot(jeton, kT0 + 86400000).statut, 200);
    EXPECT_EQ(erreur(snapshot(jeton, kT0 + 86400001)), "Session expirée (durée maximale de 24 heures atteinte).");
    EXPECT_TRUE(rt.sessions[0]["revoquee"].get<bool>());
}

TEST_F(LanSessions, CompteDisparuOuRevoque) {
    const std::string jAwa = connecter(rt, "c-awa", "awa.k");
    const std::string jGil = connecter(rt, "c-gil", "gil");
    // Once gil's id changes, the session's compte_id matches no account. The session is refused
    // but not marked revoked.
    rt.comptes[2]["id"] = "autre";
    EXPECT_EQ(erreur(snapshot(jGil, kT0)), "Compte collaborateur introuvable.");
    EXPECT_FALSE(rt.sessions[1]["revoquee"].get<bool>());
    // Deactivating the account refuses its session with the account message. Reactivating it does
    // not revive the session, because that refusal also revoked the session.
    rt.comptes[0]["actif"] = false;
    EXPECT_EQ(erreur(snapshot(jAwa, kT0)), "Ce compte a été révoqué par le Propriétaire.");
    rt.comptes[0]["actif"] = true;
    EXPECT_EQ(erreur(snapshot(jAwa, kT0)), "Session révoquée par le Propriétaire.");
}

TEST_F(LanSessions, Logout) {
    const std::string jeton = connecter(rt, "c-awa", "awa.k");
    // Logout answers ok even for an unknown token or no token at all, and leaves the real session
    // usable.
    EXPECT_EQ(repondre(requete("POST", "/api/wifi/logout", "", "inconnu"), rt, kT0).corps(), R"({"ok":true})");
    EXPECT_EQ(repondre(requete("POST", "/api/wifi/logout"), rt, kT0).corps(), R"({"ok":true})");
    EXPECT_EQ(snapshot(jeton, kT0).statut, 200);
    // With its own token, logout revokes the session. Later checks then give the same message as a
    // revocation by the owner.
    EXPECT_EQ(repondre(requete("POST", "/api/wifi/logout", "x", jeton), rt, kT0).statut, 200);
    EXPECT_EQ(erreur(snapshot(jeton, kT0)), "Session révoquée par le Propriétaire.");
}

TEST(LanTexte, ComparaisonEtHorodatage) {
    // Strings of different lengths compare unequal, and two empty strings compare equal.
    EXPECT_TRUE(egalesTempsConstant("abc", "abc"));
    EXPECT_FALSE(egalesTempsConstant("abc", "abd"));
    EXPECT_FALSE(egalesTempsConstant("abc", "abcd"));
    EXPECT_TRUE(egalesTempsConstant("", ""));
    // Milliseconds since the epoch become UTC ISO text with milliseconds. The cases cover zero, a
    // leap day and the last millisecond of year 9999.
    struct Cas { std::uint64_t ms; const char* iso; } cas[] = {
        {0, "1970-01-01T00:00:00.000Z"}, {1796090712344, "2026-12-01T02:05:12.344Z"},
        {951782400000, "2000-02-29T00:00:00.000Z"}, {253402300799999, "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cas) EXPECT_EQ(horodatageIso(c.ms), c.iso);
    // Trimming removes the no-break space, tabs and the ideographic space at both ends, and keeps
    // inner spaces.
    EXPECT_EQ(rogner("\xC2\xA0 x y\t\xE3\x80\x80"), "x y");
    // The truncated three-byte sequence becomes one U+FFFD and the following 'z' is kept. The lone
    // 0xFF byte becomes another U+FFFD.
    EXPECT_EQ(utf8AvecRemplacement("a\xE2\x82z\xFF"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
    // The count is in code points, so the four-byte emoji counts as one character.
    EXPECT_EQ(premiersCaracteres("aé😀b", 3), "aé😀");
}

}  // namespace
}  // namespace lumivane::lan
