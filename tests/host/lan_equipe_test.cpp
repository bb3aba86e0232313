// What team devices change in accounts and invitations, and the batches the owner's page pulls:
// the owner's decisions are never undone, and a batch is kept until the page says it has it.
#include <gtest/gtest.h>

#include "commands/registre_commandes.hpp"
#include "lan/commandes_wifi.hpp"
#include "lan/etat_fichier.hpp"
#include "platform/fichiers.hpp"
#include "platform/horloge.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

class LanEquipe : public ::testing::Test {
protected:
    LanEquipe() : rt(reglagesTest(dossier.chemin())) {
        enregistrerCommandesWifi(registre, rt);
        peuplerEquipe(rt);
        owner = Json(rt.comptes);
        rt.tables["clients"] = Json::array();
    }
    Json appeler(const std::string& nom, const Json& args = Json::object()) {
        const ReponseCommande r = registre.appeler(nom, args);
        if (!r.ok) return Json{{"erreur", r.erreur}};
        return r.valeur ? Json::parse(*r.valeur) : Json(nullptr);
    }
    void pousser(const Json& comptes, const Json& invitations) {
        const Json snapshot{{"comptes", comptes}, {"invitations", invitations}, {"tables", {{"clients", Json::array()}}}};
        ASSERT_EQ(appeler("maj_snapshot_wifi", {{"snapshotJson", snapshot.dump()}})["ok"], true);
    }
    Reponse post(const std::string& chemin, const Json& corps, const std::string& jeton = "") {
        return repondre(requete("POST", chemin, corps.dump(), jeton), rt, plateforme::maintenantMs());
    }
    // neo's first access with the invitation `code`; answers the session's token.
    std::string premierAccesNeo(const std::string& code) {
        const Reponse r = post("/api/wifi/login", {{"identifiant", "neo"}, {"pin_hash_hex", "pin-c-neo"},
                                                   {"mot_de_passe_hash_hex", "mdp-c-neo"}, {"code_invite", code},
                                                   {"nouveau_sel_hex", sel}, {"nouveau_pin_hash_hex", pin},
                                                   {"nouveau_mdp_hash_hex", mdp}});
        EXPECT_EQ(r.statut, 200) << r.corps();
        return corpsJson(r).value("token", "");
    }
    const Json& compteServeur(const std::string& id) {
        for (const Json& c : rt.comptes) if (c["id"] == id) return c;
        throw std::runtime_error("compte absent : " + id);
    }
    Json statuts() {
        Json s = Json::object();
        for (const Json& i : rt.invitations) s[i["code"].get<std::string>()] = i["statut"];
        return s;
    }

    const std::string sel = std::string(32, 'a'), pin = std::string(64, 'b'), mdp = std::string(64, 'c');
    DossierTemporaire dossier;
    WifiRuntime rt;
    RegistreCommandes registre;
    Json owner;
};

// Before: after a first access the server ignored the owner's accounts and invitations until the
// next pull, so a revocation pushed meanwhile was lost and the pull's whole lists undid it.
TEST_F(LanEquipe, PremierAccesNeDefaitRienDuProprietaire) {
    const Json inv123{{"code", "123456"}, {"statut", "active"}, {"collaborateur_id", "c-neo"}};
    pousser(owner, Json::array({inv123}));
    const std::string jetonNeo = premierAccesNeo("123456");

    // The owner, not knowing yet, revokes neo and awa and creates an invitation.
    Json decide = owner;
    decide[4]["actif"] = false;
    decide[0]["actif"] = false;
    const Json inv654{{"code", "654321"}, {"statut", "active"}, {"collaborateur_id", "c-gil"}};
    pousser(decide, Json::array({inv123, inv654}));

    const Json& neo = compteServeur("c-neo");
    EXPECT_EQ(neo["actif"], false);  // the owner's decision, taken at once
    EXPECT_EQ(compteServeur("c-awa")["actif"], false);
    EXPECT_EQ(neo["sel_hex"], sel);  // the team device's first access, kept
    EXPECT_EQ(neo["pin_hash_hex"], pin);
    EXPECT_EQ(neo["mot_de_passe_hash_hex"], mdp);
    EXPECT_EQ(neo["premier_acces"], false);
    EXPECT_EQ(statuts(), (Json{{"123456", "consommee"}, {"654321", "active"}}));
    EXPECT_EQ(repondre(requete("GET", "/api/wifi/snapshot", "", jetonNeo), rt, plateforme::maintenantMs()).statut, 401);

    // The pull hands only what the team device changed, as long as the owner has not shown it.
    for (int fois = 0; fois < 2; ++fois) {
        const Json t = appeler("tirer_mutations_wifi", {{"acquitter", 0}});
        ASSERT_EQ(t["comptes_maj"].size(), 1u) << t.dump();
        EXPECT_EQ(t["comptes_maj"][0]["id"], "c-neo");
        EXPECT_EQ(t["comptes_maj"][0]["pin_hash_hex"], pin);
        ASSERT_EQ(t["invitations_maj"].size(), 1u);
        EXPECT_EQ(t["invitations_maj"][0]["statut"], "consommee");
    }

    // The owner took them: from then on its snapshot is taken exactly as sent, reactivation included.
    Json vu = decide;
    vu[4].update(Json{{"sel_hex", sel}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}, {"premier_acces", false}});
    vu[4]["actif"] = true;
    Json inv123vu = inv123;
    inv123vu["statut"] = "consommee";
    pousser(vu, Json::array({inv123vu, inv654}));
    EXPECT_EQ(Json(rt.comptes), vu);
    const Json t = appeler("tirer_mutations_wifi", {{"acquitter", 0}});
    EXPECT_TRUE(t["comptes_maj"].is_null() && t["invitations_maj"].is_null()) << t.dump();
    // A later reset by the owner is the owner's to make.
    Json remis = vu;
    remis[4].update(Json{{"sel_hex", std::string(32, 'd')}, {"premier_acces", true}});
    pousser(remis, Json::array({inv123vu, inv654}));
    EXPECT_EQ(compteServeur("c-neo")["sel_hex"], std::string(32, 'd'));
}

// Invitation statuses move one way; the owner's own list (new entries, removals, a cancellation)
// is taken whole, with only the statuses it is behind on laid over it.
TEST_F(LanEquipe, StatutsInvitationParCode) {
    const auto maintenant = plateforme::maintenantMs();
    const Json actives = Json::array({{{"code", "111111"}, {"statut", "active"}, {"collaborateur_id", "c-awa"}},
                                      {{"code", "222222"}, {"statut", "active"}, {"collaborateur_id", "c-gil"}},
                                      {{"code", "333333"}, {"statut", "active"}, {"collaborateur_id", "c-gil"},
                                       {"expire_le_ms", maintenant - 1}}});
    pousser(owner, actives);
    ASSERT_EQ(post("/api/wifi/rejoindre", {{"code", "111111"}}).statut, 200);
    ASSERT_EQ(post("/api/wifi/rejoindre", {{"code", "222222"}}).statut, 200);
    ASSERT_EQ(post("/api/wifi/rejoindre", {{"code", "333333"}}).statut, 400);
    Json owner2 = actives;
    owner2[1]["statut"] = "annulee";                // the owner's cancellation stands
    owner2.erase(2);                                // and so does a removal
    owner2.push_back({{"code", "444444"}, {"statut", "active"}});  // a new one arrives
    pousser(owner, owner2);
    EXPECT_EQ(statuts(), (Json{{"111111", "reservee"}, {"222222", "annulee"}, {"444444", "active"}}));
    EXPECT_EQ(rt.statuts_invitation_en_attente, (std::map<std::string, std::string>{{"111111", "reservee"}}));
    pousser(owner, owner2);  // pushed again: still laid over
    EXPECT_EQ(statuts()["111111"], "reservee");
}

// Before: the pull handed the queue over and forgot it; a page closed before writing it lost
// every change in it. Now a pull that asks to keep it gets it again until it acknowledges it.
TEST_F(LanEquipe, LotGardeJusquALAcquittement) {
    const std::string jeton = connecter(rt, "c-gil", "gil", plateforme::maintenantMs());
    auto muter = [&](const std::string& op, const std::string& id) {
        ASSERT_EQ(post("/api/wifi/mutate", {{"type", "upsert"}, {"table", "clients"}, {"op_uuid", op}, {"record", {{"id", id}}}},
                       jeton).statut, 200);
    };
    auto ops = [](const Json& t) {
        std::vector<std::string> v;
        for (const Json& m : t["mutations"]) v.push_back(m["op_uuid"]);
        return v;
    };
    muter("o1", "a");
    const Json t1 = appeler("tirer_mutations_wifi", {{"acquitter", 0}});
    EXPECT_EQ(ops(t1), std::vector<std::string>{"o1"});
    muter("o2", "b");
    // The page was reloaded: it knows no batch and gets the first one again, with the new change.
    const Json t2 = appeler("tirer_mutations_wifi", {{"acquitter", 0}});
    EXPECT_EQ(ops(t2), (std::vector<std::string>{"o1", "o2"}));
    EXPECT_NE(t2["lot"], t1["lot"]);
    // An old batch number changes nothing; the current one is forgotten, file included.
    EXPECT_EQ(appeler("acquitter_mutations_wifi", {{"lot", t1["lot"]}}), (Json{{"ok", false}}));
    muter("o3", "c");
    EXPECT_EQ(appeler("acquitter_mutations_wifi", {{"lot", t2["lot"]}}), (Json{{"ok", true}}));
    const Json fichier = Json::parse(*plateforme::lireFichier(*cheminFichierEtat(rt)));
    EXPECT_EQ(fichier["mutations"].size(), 1u);
    EXPECT_EQ(fichier["mutations"][0]["op_uuid"], "o3");
    // Acknowledging through the next pull works the same.
    const Json t3 = appeler("tirer_mutations_wifi", {{"acquitter", 0}});
    EXPECT_EQ(ops(t3), std::vector<std::string>{"o3"});
    const Json t4 = appeler("tirer_mutations_wifi", {{"acquitter", t3["lot"]}});
    EXPECT_EQ(t4["mutations"], Json::array());
    EXPECT_EQ(t4["lot"], 0);
    // A replay of an acknowledged change is answered as already applied.
    const Reponse rejoue = post("/api/wifi/mutate",
                                {{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o1"}, {"record", {{"id", "a"}}}}, jeton);
    EXPECT_EQ(corpsJson(rejoue)["idempotent"], true);
    EXPECT_EQ(appeler("tirer_mutations_wifi", {{"acquitter", "1"}})["erreur"], "Argument acquitter invalide : entier naturel attendu.");
    EXPECT_EQ(appeler("acquitter_mutations_wifi")["erreur"], "Argument lot invalide : entier naturel attendu.");
}

// A batch kept across a restart: the queue is in the state file, the batch number is not, so the
// page gets the whole queue again and its acknowledgement of the old number changes nothing.
TEST_F(LanEquipe, LotRemisApresRedemarrage) {
    const std::string jeton = connecter(rt, "c-gil", "gil", plateforme::maintenantMs());
    ASSERT_EQ(post("/api/wifi/mutate", {{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o1"}, {"record", {{"id", "a"}}}},
                   jeton).statut, 200);
    const Json t1 = appeler("tirer_mutations_wifi", {{"acquitter", 0}});
    WifiRuntime apres(reglagesTest(dossier.chemin()));
    RegistreCommandes registre2;
    enregistrerCommandesWifi(registre2, apres);
    ASSERT_TRUE(registre2.appeler("demarrer_serveur_wifi", {{"port", portLibre()}, {"snapshotJson", "{}"}}).ok);
    EXPECT_EQ(Json::parse(*registre2.appeler("acquitter_mutations_wifi", {{"lot", t1["lot"]}}).valeur), (Json{{"ok", false}}));
    const Json t2 = Json::parse(*registre2.appeler("tirer_mutations_wifi", {{"acquitter", t1["lot"]}}).valeur);
    ASSERT_EQ(t2["mutations"].size(), 1u);
    EXPECT_EQ(t2["mutations"][0]["op_uuid"], "o1");
    registre2.appeler("arreter_serveur_wifi", Json::object());
}

}  // namespace
}  // namespace lumivane::lan
