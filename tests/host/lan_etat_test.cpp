// The state file and the six Wi-Fi host commands (without opening a listener, except the start).
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "lan/commandes_wifi.hpp"
#include "lan/etat_fichier.hpp"
#include "platform/fichiers.hpp"
#include "platform/horloge.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

TEST(LanEtat, NomDuDossierDuPaquet) {
    struct Cas { const char* id; const char* nom; } cas[] = {
        {"com.zerpal.lumivane", "com.zerpal.lumivane"}, {"../x", "_x"}, {"...", "com.zerpal.app"},
        {"", "com.zerpal.app"}, {"a..b", "com.zerpal.app"}, {"  .a b-c_d.  ", "a b-c_d"}, {"é/ü", "___"},
        {"C:\\x", "C__x"}, {". .", " "},
    };
    for (const auto& c : cas) EXPECT_EQ(nomDossierPaquet(c.id), c.nom) << c.id;
}

TEST(LanEtat, EcritureEtRelecture) {
    DossierTemporaire d;
    const auto chemin = d.chemin() / "ZERPAL" / "com.zerpal.app" / "wifi_state.json";
    {
        WifiRuntime rt(reglagesTest(d.chemin()));
        EXPECT_EQ(cheminFichierEtat(rt), chemin);
        peuplerEquipe(rt);
        rt.revision = 41;
        const std::string jeton = connecter(rt, "c-awa", "awa.k", kT0);
        connecter(rt, "c-gil", "gil", kT0 - 86400000);  // expired by the time of the next start
        const std::string revoque = connecter(rt, "c-lea", "lea", kT0);
        rt.applied_op_uuids = {"x", "y"};
        rt.mutations = {Json{{"op_uuid", "q1"}, {"type", "upsert"}, {"table", "clients"}, {"record", {{"id", "r"}}}}};
        revoquerSessionWifi(rt, Json{{"token", revoque}}, kT0);
        const auto texte = plateforme::lireFichier(chemin);
        ASSERT_TRUE(texte);
        EXPECT_EQ(*texte, ecrireJson(objetFichierEtat(rt, kT0)));
        EXPECT_EQ(texte->find(R"({"applied_op_uuids":["x","y"],"mutations":[)"), 0u);
        EXPECT_FALSE(std::filesystem::exists(chemin.string() + ".tmp"));
    }
    // A new program: the snapshot arrives, then the file is read.
    WifiRuntime rt(reglagesTest(d.chemin()));
    peuplerEquipe(rt);
    rt.revision = 3;
    rt.tables["clients"] = Json::array({{{"id", "r"}, {"v", 1}}});
    lireFichierEtat(rt, kT0 + 1);
    ASSERT_EQ(rt.sessions.size(), 1u);
    EXPECT_EQ(rt.sessions[0]["compte_id"], "c-awa");
    EXPECT_EQ(rt.applied_op_uuids, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(rt.revision, 41u);
    ASSERT_EQ(rt.mutations.size(), 1u);
    EXPECT_EQ(rt.tables["clients"], Json::array({{{"id", "r"}}}));
    // Reading again (a start while running) does not double the queue.
    lireFichierEtat(rt, kT0 + 1);
    EXPECT_EQ(rt.mutations.size(), 1u);
}

TEST(LanEtat, FichierIllisibleOuAbsent) {
    DossierTemporaire d;
    WifiRuntime rt(reglagesTest(d.chemin()));
    const auto chemin = *cheminFichierEtat(rt);
    std::filesystem::create_directories(chemin.parent_path());
    for (const char* contenu : {"{pas du json", "[1,2]", R"({"sessions":3,"applied_op_uuids":[1,"a",null],"revision":-5})"}) {
        std::ofstream(chemin) << contenu;
        rt.revision = 2;
        lireFichierEtat(rt, kT0);
        EXPECT_EQ(rt.revision, 2u) << contenu;
        EXPECT_TRUE(rt.sessions.empty());
    }
    EXPECT_EQ(rt.applied_op_uuids, (std::vector<std::string>{"a"}));

    WifiRuntime rien(reglagesTest(d.chemin(), fichiersParDefaut(), false));
    peuplerEquipe(rien);
    EXPECT_FALSE(cheminFichierEtat(rien));
    connecter(rien, "c-awa", "awa.k");  // works without any file
    EXPECT_EQ(rien.sessions.size(), 1u);
}

TEST(LanEtat, SessionsTermineesDepuisUnJourHorsDuFichier) {
    DossierTemporaire d;
    WifiRuntime rt(reglagesTest(d.chemin()));
    peuplerEquipe(rt);
    constexpr std::uint64_t J = 86400000;
    auto session = [](const char* jeton, std::uint64_t derniere, bool revoquee) {
        return Json{{"token", jeton}, {"compte_id", "c-awa"}, {"cree_le_ms", derniere - 1000},
                    {"derniere_activite_ms", derniere}, {"expire_le_ms", derniere - 1000 + J}, {"revoquee", revoquee}};
    };
    rt.sessions = {session("vieille", kT0 - J - 1, false), session("revoquee-hier", kT0 - J, true),
                   session("revoquee-ce-matin", kT0 - 3600000, true), session("vivante", kT0 - 1000, false),
                   session("future", kT0 + 5000, false)};
    Json attendues = Json::array();
    for (const char* j : {"revoquee-hier", "revoquee-ce-matin", "vivante", "future"}) attendues.push_back(j);
    const Json fichier = objetFichierEtat(rt, kT0);
    Json ecrites = Json::array();
    for (const Json& s : fichier["sessions"]) ecrites.push_back(s["token"]);
    EXPECT_EQ(ecrites, attendues);
    EXPECT_EQ(rt.sessions.size(), 5u);  // memory keeps them all
}

TEST(LanEtat, LogoutSansSessionAFinirNEcritRien) {
    DossierTemporaire d;
    WifiRuntime rt(reglagesTest(d.chemin()));
    peuplerEquipe(rt);
    const auto chemin = *cheminFichierEtat(rt);
    const std::string jeton = connecter(rt, "c-awa", "awa.k");
    std::filesystem::remove(chemin);
    for (const char* j : {"", "inconnu"}) {
        EXPECT_EQ(repondre(requete("POST", "/api/wifi/logout", "", j), rt, kT0).corps(), R"({"ok":true})");
        EXPECT_FALSE(std::filesystem::exists(chemin)) << j;
    }
    EXPECT_EQ(repondre(requete("POST", "/api/wifi/logout", "", jeton), rt, kT0).statut, 200);
    ASSERT_TRUE(std::filesystem::exists(chemin));  // the session it ended is saved
    std::filesystem::remove(chemin);
    EXPECT_EQ(repondre(requete("POST", "/api/wifi/logout", "", jeton), rt, kT0).corps(), R"({"ok":true})");
    EXPECT_FALSE(std::filesystem::exists(chemin));  // already ended
}

class LanCommandes : public ::testing::Test {
protected:
    LanCommandes() : rt(reglagesTest(dossier.chemin())) { enregistrerCommandesWifi(registre, rt); }
    Json appeler(const std::string& nom, const Json& args = Json::object()) {
        const ReponseCommande r = registre.appeler(nom, args);
        if (!r.ok) return Json{{"erreur", r.erreur}};
        return r.valeur ? Json::parse(*r.valeur) : Json(nullptr);
    }
    DossierTemporaire dossier;
    WifiRuntime rt;
    RegistreCommandes registre;
};

TEST_F(LanCommandes, EtatAvantToutDemarrage) {
    EXPECT_EQ(appeler("etat_serveur_wifi"), (Json{{"actif", false}, {"ip", "127.0.0.1"}, {"port", 47820},
                                                 {"url_base", ""}, {"sessions", Json::array()}, {"revision", 0}}));
    EXPECT_EQ(appeler("arreter_serveur_wifi"), nullptr);
    EXPECT_EQ(appeler("revoquer_session_wifi", {{"token", ""}}), nullptr);
}

TEST_F(LanCommandes, ArgumentsInvalides) {
    struct Cas { const char* commande; Json args; const char* erreur; } cas[] = {
        {"demarrer_serveur_wifi", {{"port", 70000}, {"snapshotJson", "{}"}}, "Argument port invalide : entier de 0 à 65535 attendu."},
        {"demarrer_serveur_wifi", {{"port", "47820"}, {"snapshotJson", "{}"}}, "Argument port invalide : entier de 0 à 65535 attendu."},
        {"demarrer_serveur_wifi", {{"port", 0}}, "Argument snapshotJson invalide : texte JSON attendu."},
        {"maj_snapshot_wifi", {{"snapshotJson", Json::object()}}, "Argument snapshotJson invalide : texte JSON attendu."},
        {"maj_snapshot_wifi", {{"revisionIdentique", "3"}}, "Argument revisionIdentique invalide : entier naturel attendu."},
        {"revoquer_session_wifi", Json::object(), "Argument token invalide : texte attendu."},
    };
    for (const auto& c : cas) EXPECT_EQ(appeler(c.commande, c.args), (Json{{"erreur", c.erreur}})) << c.args.dump();
    EXPECT_FALSE(rt.enMarche.load());
}

TEST_F(LanCommandes, SnapshotInvalide) {
    const Json r = appeler("maj_snapshot_wifi", {{"snapshotJson", "{\"tables\":"}});
    EXPECT_EQ(r["erreur"].get<std::string>().rfind("Snapshot JSON invalide : [json.exception.parse_error", 0), 0u);
    EXPECT_EQ(rt.revision, 0u);
    EXPECT_EQ(appeler("maj_snapshot_wifi", {{"snapshotJson", std::string(300, '[') + std::string(300, ']')}})["erreur"],
              "Snapshot JSON invalide : imbrication de plus de 256 niveaux");
    EXPECT_EQ(appeler("maj_snapshot_wifi", {{"snapshotJson", "{}"}}), (Json{{"ok", true}, {"revision", 1}}));
    rt.revision = UINT64_MAX;  // never wraps to 0
    EXPECT_EQ(appeler("maj_snapshot_wifi", {{"snapshotJson", "{}"}})["erreur"],
              "Snapshot refusé : révision maximale atteinte sur l'appareil maître.");
    EXPECT_EQ(rt.revision, UINT64_MAX);
}

TEST_F(LanCommandes, TiragesSuccessifs) {
    peuplerEquipe(rt);
    rt.tables["t"] = Json::array();
    const std::string jeton = connecter(rt, "c-gil", "gil", plateforme::maintenantMs());
    repondre(requete("POST", "/api/wifi/mutate", R"({"type":"upsert","table":"t","op_uuid":"o1","record":{"id":"a"}})", jeton),
             rt, plateforme::maintenantMs());
    const Json premier = appeler("tirer_mutations_wifi");
    EXPECT_EQ(premier["mutations"].size(), 1u);
    EXPECT_EQ(premier["sessions"].size(), 1u);
    EXPECT_TRUE(premier["comptes_maj"].is_null());
    const Json second = appeler("tirer_mutations_wifi");
    EXPECT_EQ(second["mutations"], Json::array());
    EXPECT_TRUE(second["comptes_maj"].is_null() && second["invitations_maj"].is_null());
    // The pulled queue is gone from the file too: a restart does not hand it over again.
    const auto texte = plateforme::lireFichier(*cheminFichierEtat(rt));
    ASSERT_TRUE(texte);
    EXPECT_EQ(Json::parse(*texte)["mutations"], Json::array());
}

// The owner pushes the same text every 2 seconds; taking it again without reading it must leave
// exactly the state a full reading would, whatever team devices did in between.
TEST_F(LanCommandes, MemeSnapshotRepousse) {
    peuplerEquipe(rt);
    const std::string jeton = connecter(rt, "c-gil", "gil");
    const Json r1 = Json::array({{{"id", "r1"}}});
    const std::string texte = Json{{"comptes", Json(rt.comptes)}, {"tables", {{"clients", r1}}}}.dump();
    auto pousser = [&] { return appeler("maj_snapshot_wifi", {{"snapshotJson", texte}})["revision"].get<std::uint64_t>(); };
    pousser();
    const Json corps{{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o1"}, {"record", {{"id", "r2"}}}};
    ASSERT_EQ(repondre(requete("POST", "/api/wifi/mutate", corps.dump(), jeton), rt, kT0 + 1000).statut, 200);
    pousser();  // not pulled yet: the change stays laid over the owner's tables
    EXPECT_EQ(rt.tables["clients"].size(), 2u);
    appeler("tirer_mutations_wifi");
    pousser();  // pulled, not yet in the owner's text: the owner's tables as they are
    EXPECT_EQ(rt.tables["clients"], r1);
    rt.comptes[0]["actif"] = false;  // as the server's own account change would, flag aside
    const std::uint64_t avant = rt.revision;
    EXPECT_EQ(pousser(), avant + 1);
    EXPECT_EQ(pousser(), avant + 2);
    EXPECT_EQ(rt.tables["clients"], r1);
    EXPECT_EQ(rt.comptes[0]["actif"], true);  // the owner's accounts are taken over again
    EXPECT_EQ(rt.dernierSnapshot->revisionApres, rt.revision);
}

// The owner may name its last text by the revision that push left instead of sending it again:
// taken over only while that push is the last kept and nothing changed; otherwise "ok" is false
// and nothing moves, so the owner sends the text itself.
TEST_F(LanCommandes, SnapshotNommeParSaRevision) {
    peuplerEquipe(rt);
    const std::string jeton = connecter(rt, "c-gil", "gil");
    const Json r1 = Json::array({{{"id", "r1"}}});
    const std::string texte = Json{{"comptes", Json(rt.comptes)}, {"tables", {{"clients", r1}}}}.dump();
    auto nommer = [&](std::uint64_t r) { return appeler("maj_snapshot_wifi", {{"revisionIdentique", r}}); };
    // Nothing pushed yet: there is nothing to take over.
    EXPECT_EQ(nommer(0), (Json{{"ok", false}, {"revision", 0}}));
    const auto r = appeler("maj_snapshot_wifi", {{"snapshotJson", texte}})["revision"].get<std::uint64_t>();
    rt.comptes[0]["actif"] = false;
    EXPECT_EQ(nommer(r), (Json{{"ok", true}, {"revision", r + 1}}));
    EXPECT_EQ(rt.comptes[0]["actif"], true);  // the owner's accounts taken over again, as a full reading does
    EXPECT_EQ(nommer(r), (Json{{"ok", false}, {"revision", r + 1}}));  // no longer the last push
    const Json corps{{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o1"}, {"record", {{"id", "r2"}}}};
    ASSERT_EQ(repondre(requete("POST", "/api/wifi/mutate", corps.dump(), jeton), rt, kT0 + 1000).statut, 200);
    const std::uint64_t apresChangement = rt.revision;
    EXPECT_EQ(nommer(r + 1), (Json{{"ok", false}, {"revision", apresChangement}}));  // a team device changed something
    EXPECT_EQ(rt.tables["clients"].size(), 2u);
    appeler("tirer_mutations_wifi");
    EXPECT_EQ(nommer(apresChangement), (Json{{"ok", false}, {"revision", apresChangement}}));  // never pushed that way
    appeler("maj_snapshot_wifi", {{"snapshotJson", texte}});
    EXPECT_EQ(nommer(rt.revision)["ok"], true);
    EXPECT_EQ(rt.tables["clients"], r1);
    rt.revision = UINT64_MAX;
    rt.dernierSnapshot->revisionApres = UINT64_MAX;
    EXPECT_EQ(nommer(UINT64_MAX), (Json{{"ok", false}, {"revision", UINT64_MAX}}));  // never wraps
}

TEST_F(LanCommandes, PremierAccesPuisSnapshotPuisTirage) {
    peuplerEquipe(rt);
    const Json ancien = Json(rt.comptes);
    rt.invitations = {Json{{"code", "123456"}, {"statut", "active"}}};
    const std::string s2(32, '2'), p2(64, 'b'), m2(64, 'c');
    const Reponse r = repondre(requete("POST", "/api/wifi/login",
                                       Json{{"identifiant", "neo"}, {"pin_hash_hex", "pin-c-neo"},
                                            {"mot_de_passe_hash_hex", "mdp-c-neo"}, {"code_invite", "123456"},
                                            {"nouveau_sel_hex", s2}, {"nouveau_pin_hash_hex", p2},
                                            {"nouveau_mdp_hash_hex", m2}}.dump()),
                               rt, plateforme::maintenantMs());
    ASSERT_EQ(r.statut, 200);
    const Json invitations = Json::array({{{"code", "123456"}, {"statut", "active"}}});
    appeler("maj_snapshot_wifi", {{"snapshotJson", Json{{"comptes", ancien}, {"invitations", invitations}}.dump()}});
    const Json tirage = appeler("tirer_mutations_wifi");
    ASSERT_TRUE(tirage["comptes_maj"].is_array());
    EXPECT_EQ(tirage["comptes_maj"][4]["pin_hash_hex"], p2);
    EXPECT_EQ(tirage["comptes_maj"][4]["premier_acces"], false);
    EXPECT_EQ(tirage["invitations_maj"], Json::array({{{"code", "123456"}, {"statut", "consommee"}}}));
    // Until the owner's snapshot shows the first access, it stays laid over the owner's copy.
    appeler("maj_snapshot_wifi", {{"snapshotJson", Json{{"comptes", ancien}, {"invitations", invitations}}.dump()}});
    EXPECT_EQ(rt.comptes[4]["pin_hash_hex"], p2);
    EXPECT_EQ(rt.invitations[0]["statut"], "consommee");
}

// A state file cut short (a crash while the disk wrote it, a full disk) must never be taken for
// an empty state, nor stop sharing for good: its bytes go aside under a name that says so, the
// start goes on fresh, and the owner is told what was kept and what may be lost.
TEST_F(LanCommandes, FichierEtatEndommageMisDeCote) {
    peuplerEquipe(rt);
    connecter(rt, "c-awa", "awa.k", plateforme::maintenantMs());
    rt.mutations = {Json{{"op_uuid", "q1"}, {"type", "upsert"}, {"table", "t"}, {"record", {{"id", "r"}}}}};
    revoquerSessionWifi(rt, Json{{"token", "aucun"}}, plateforme::maintenantMs());  // writes the file
    const auto chemin = *cheminFichierEtat(rt);
    const std::string complet = *plateforme::lireFichier(chemin);
    std::set<std::filesystem::path> copies;
    for (const std::string& abime : {std::string(), complet.substr(0, 1), complet.substr(0, complet.size() / 2),
                                     complet.substr(0, complet.size() - 1), std::string("[1,2]")}) {
        std::ofstream(chemin, std::ios::binary | std::ios::trunc) << abime;
        const Json r = appeler("demarrer_serveur_wifi", {{"port", portLibre()}, {"snapshotJson", "{}"}});
        ASSERT_EQ(r["actif"], true) << r.dump();
        const std::string avis = r["avertissement"];
        const std::string prefixe = "Fichier d'état du partage Wi-Fi endommagé : son contenu est conservé tel quel dans « ";
        ASSERT_EQ(avis.rfind(prefixe, 0), 0u) << avis;
        const std::filesystem::path copie = avis.substr(prefixe.size(), avis.find(" »") - prefixe.size());
        EXPECT_EQ(copie.parent_path(), chemin.parent_path());
        EXPECT_EQ(copie.filename().string().rfind("wifi_state.endommage-", 0), 0u) << copie;
        EXPECT_EQ(*plateforme::lireFichier(copie), abime);  // every byte kept
        EXPECT_NE(avis.find("peuvent être perdues"), std::string::npos);
        copies.insert(copie);
        // Fresh state, written as usual from then on.
        appeler("revoquer_session_wifi", {{"token", "aucun"}});
        EXPECT_TRUE(Json::parse(*plateforme::lireFichier(chemin)).is_object());
        appeler("arreter_serveur_wifi");
    }
    EXPECT_EQ(copies.size(), 5u);  // none written over another
    // A sound file gives no notice.
    EXPECT_FALSE(appeler("demarrer_serveur_wifi", {{"port", portLibre()}, {"snapshotJson", "{}"}}).contains("avertissement"));
    appeler("arreter_serveur_wifi");
}

}  // namespace
}  // namespace lumivane::lan
