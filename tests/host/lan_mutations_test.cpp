// Mutations, the snapshot a device reads, and the owner's snapshot taken over.
#include <gtest/gtest.h>

#include "lan/donnees.hpp"
#include "lan/sessions.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

// Fixture with the team from peuplerEquipe and one session each for awa, lea and gil. The tests
// below show lea only reads, awa writes but cannot delete, and gil may delete. The snapshot tests
// read lea's account at comptes[1] and gil's at comptes[2].
class LanMutations : public ::testing::Test {
protected:
    LanMutations() : rt(reglagesTest(dossier.chemin())) {
        peuplerEquipe(rt);
        // The clients table has to exist first, because a mutation naming a table that is absent
        // is refused as unknown.
        rt.tables["clients"] = Json::array();  // as the owner's snapshot brings it
        jAwa = connecter(rt, "c-awa", "awa.k");
        jLea = connecter(rt, "c-lea", "lea");
        jGil = connecter(rt, "c-gil", "gil");
    }
    Reponse muter(const std::string& jeton, const Json& corps) {
        // A fixed clock makes the server-set timestamps in records the same on every run.
        return repondre(requete("POST", "/api/wifi/mutate", corps.dump(), jeton), rt, kT0 + 1000);
    }
    // Always sends as gil. base_version is added only when given, so nullopt tests the no-base
    // path; "force" is always present.
    Reponse upsert(const std::string& op, Json record, std::optional<Json> base = std::nullopt, bool force = false) {
        Json c{{"type", "upsert"}, {"table", "clients"}, {"op_uuid", op}, {"record", std::move(record)}, {"force", force}};
        if (base) c["base_version"] = *base;
        return muter(jGil, c);
    }
    // Returns the first record with that id, or JSON null when there is none; the tests check
    // absence with is_null.
    Json stocke(const std::string& id) {
        for (const Json& r : rt.tables["clients"]) if (r["id"] == id) return r;
        return nullptr;
    }
    // An empty string when the reply has no "erreur" key, as on a success.
    static std::string erreur(const Reponse& r) { return corpsJson(r).value("erreur", ""); }

    DossierTemporaire dossier;
    WifiRuntime rt;
    std::string jAwa, jLea, jGil;
};

// The rows pin the order of the checks. The token comes first, even with an incomplete body. The
// role comes next: a reader is refused even with an empty object, and an operator's delete before
// its table is checked. Then come the table and op_uuid, and the exact-case type ("Upsert" is
// unknown). Last come the record, which must be an object with a string id, and the non-empty id
// of a delete.
TEST_F(LanMutations, OrdreDesRefus) {
    struct Cas { const char* qui; Json corps; int statut; const char* erreur; } cas[] = {
        {"", {{"type", "upsert"}}, 401, "Jeton de session manquant."},
        {"lea", {{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o"}}, 403,
         "Rôle Lecteur : accès strictement en lecture seule."},
        {"lea", Json::object(), 403, "Rôle Lecteur : accès strictement en lecture seule."},
        {"awa", {{"type", "delete"}}, 403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire."},
        {"awa", {{"type", "upsert"}, {"op_uuid", "o"}}, 400, "Paramètres de mutation incomplets (table/op_uuid)."},
        {"awa", {{"type", "upsert"}, {"table", "clients"}}, 400, "Paramètres de mutation incomplets (table/op_uuid)."},
        {"awa", {{"type", "Upsert"}, {"table", "clients"}, {"op_uuid", "o"}}, 400, "Type de mutation inconnu."},
        {"awa", {{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o"}, {"record", "x"}}, 400, "Enregistrement manquant."},
        {"awa", {{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o"}, {"record", {{"id", 5}}}}, 400,
         "Identifiant d'enregistrement manquant."},
        {"gil", {{"type", "delete"}, {"table", "clients"}, {"op_uuid", "o"}, {"id", ""}}, 400, "Identifiant à supprimer manquant."},
    };
    // The "" key sends an empty token, which gets the 401.
    const std::map<std::string, std::string> jetons{{"", ""}, {"lea", jLea}, {"awa", jAwa}, {"gil", jGil}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.corps.dump());
        const Reponse r = muter(jetons.at(c.qui), c.corps);
        EXPECT_EQ(r.statut, c.statut);
        EXPECT_EQ(erreur(r), c.erreur);
    }
    // None of the refused requests leave a trace in the queue, the applied list or the tables.
    EXPECT_TRUE(rt.mutations.empty());
    EXPECT_TRUE(rt.applied_op_uuids.empty());
    EXPECT_EQ(Json(rt.tables), (Json{{"clients", Json::array()}}));
    // An unknown role reads only, like a reader.
    rt.comptes[1]["role"] = "administrateur";
    EXPECT_EQ(muter(jLea, {{"type", "upsert"}, {"table", "t"}, {"op_uuid", "o"}}).statut, 403);
}

// The new version is max(stored, base) + 1: stored 3 with base 5 gives 6, and with base 3 or no
// base gives 4. A missing or string stored version acts as 1, so base 0 conflicts and base 1 gives
// 2. A base of -1 or 2.5 counts as no base. A forced upsert over a newer stored version is marked,
// but one with an equal base or no base is not.
TEST_F(LanMutations, RegleDeConflit) {
    // A stored record at version 3 (or without a version) receives upserts with various bases. Only
    // a forced choice over a newer stored version is handed to the main device as one that replaced
    // changes made there.
    struct Cas { std::optional<Json> versionStockee; std::optional<Json> base; bool force; int statut; int versionApres; bool remplace; } cas[] = {
        {Json(3), Json(2), false, 409, 3, false}, {Json(3), Json(2), true, 200, 4, true}, {Json(3), Json(5), false, 200, 6, false},
        {Json(3), std::nullopt, false, 200, 4, false}, {Json(3), Json(3), false, 200, 4, false}, {std::nullopt, Json(0), false, 409, 1, false},
        {std::nullopt, Json(1), false, 200, 2, false}, {Json(3), Json(-1), false, 200, 4, false}, {Json(3), Json(2.5), false, 200, 4, false},
        {Json("7"), Json(0), false, 409, 1, false}, {Json(3), Json(3), true, 200, 4, false}, {Json(3), std::nullopt, true, 200, 4, false},
    };
    // n numbers the cases for the trace and makes each op_uuid unique; a reused one would only get
    // the idempotent reply.
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(n);
        // cree_le on the stored record must survive every accepted upsert.
        Json stockee{{"id", "r1"}, {"nom", "avant"}, {"cree_le", "2026-01-01T00:00:00.000Z"}};
        if (c.versionStockee) stockee["version_enregistrement"] = *c.versionStockee;
        rt.tables["clients"] = Json::array({stockee});
        const std::uint64_t revision = rt.revision;
        const Reponse r = upsert("op-" + std::to_string(n++), {{"id", "r1"}, {"nom", "apres"}}, c.base, c.force);
        ASSERT_EQ(r.statut, c.statut) << r.corps();
        if (c.statut == 409) {
            // A conflict returns the stored record and the unchanged revision, so the device has
            // what it needs to merge.
            EXPECT_EQ(corpsJson(r), (Json{{"ok", false}, {"conflit", true}, {"current", stockee}, {"revision", revision},
                                          {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."}}));
            EXPECT_EQ(stocke("r1"), stockee);
            EXPECT_EQ(rt.revision, revision);
        } else {
            EXPECT_EQ(stocke("r1")["version_enregistrement"], c.versionApres);
            EXPECT_EQ(stocke("r1")["cree_le"], "2026-01-01T00:00:00.000Z");
            EXPECT_EQ(rt.revision, revision + 1);
            // The queued mutation carries "force" only when it replaced newer stored changes;
            // value() with a default covers the key being absent.
            EXPECT_EQ(rt.mutations.back().value("force", false), c.remplace);
        }
    }
}

TEST_F(LanMutations, NouvelEnregistrementEtQueue) {
    // The client's est_exemple, est_formation and version_enregistrement 40, and the base of 7,
    // are all overridden for a new record.
    const Reponse r = upsert("op-1", {{"id", "r9"}, {"nom", "Awa"}, {"est_exemple", true}, {"est_formation", true},
                                      {"version_enregistrement", 40}}, Json(7));
    ASSERT_EQ(r.statut, 200);
    // A team device never makes a record an example (examples are deleted without a trace).
    const Json attendu{{"id", "r9"}, {"nom", "Awa"}, {"est_exemple", false}, {"est_formation", false},
                       {"version_enregistrement", 1}, {"op_uuid", "op-1"}, {"cree_le", "2026-05-28T20:26:41.000Z"},
                       {"modifie_le", "2026-05-28T20:26:41.000Z"}};
    // Revision 1 after a single change means the fixture starts at 0.
    EXPECT_EQ(corpsJson(r), (Json{{"ok", true}, {"record", attendu}, {"revision", 1}}));
    EXPECT_EQ(Json(rt.mutations), Json::array({{{"op_uuid", "op-1"}, {"type", "upsert"}, {"table", "clients"},
                                                {"record", attendu}, {"utilisateur", "gil"}}}));
    // The same operation again changes nothing.
    const Reponse encore = upsert("op-1", {{"id", "r9"}, {"nom", "Autre"}});
    EXPECT_EQ(encore.corps(), R"({"idempotent":true,"ok":true,"revision":1})");
    EXPECT_EQ(rt.mutations.size(), 1u);
    EXPECT_EQ(stocke("r9")["nom"], "Awa");
    // Keys of records come back in ascending order.
    EXPECT_EQ(r.corps().find(R"({"ok":true,"record":{"cree_le")"), 0u);
}

TEST_F(LanMutations, SuppressionEtTombstones) {
    // The duplicate "a" rows and the old tombstone for "a" show that a delete removes every row
    // with that id and replaces the tombstone with one stamped with the time and the user.
    rt.tables["clients"] = Json::array({{{"id", "a"}}, {{"id", "b"}}, {{"id", "a"}}});
    rt.tombstones = {Json{{"table", "clients"}, {"id", "a"}, {"deleted_at", "vieux"}}};
    ASSERT_EQ(muter(jGil, {{"type", "delete"}, {"table", "clients"}, {"op_uuid", "d1"}, {"id", "a"}}).statut, 200);
    EXPECT_EQ(rt.tables["clients"], Json::array({{{"id", "b"}}}));
    EXPECT_EQ(Json(rt.tombstones), Json::array({{{"table", "clients"}, {"id", "a"},
                                                 {"deleted_at", "2026-05-28T20:26:41.000Z"}, {"deleted_by", "gil"}}}));
    // A record that is not there: still recorded and queued.
    const Reponse r = muter(jGil, {{"type", "delete"}, {"table", "clients"}, {"op_uuid", "d2"}, {"id", "zz"}});
    // Revision 2: the delete of an absent record still raises the revision, adds a tombstone and
    // is queued.
    EXPECT_EQ(r.corps(), R"({"ok":true,"revision":2})");
    EXPECT_EQ(rt.tombstones.size(), 2u);
    EXPECT_EQ(rt.mutations.back(), (Json{{"op_uuid", "d2"}, {"type", "delete"}, {"table", "clients"}, {"id", "zz"},
                                         {"utilisateur", "gil"}}));
    // A table the owner's snapshot did not bring is not created, not even by a delete.
    EXPECT_EQ(erreur(muter(jGil, {{"type", "delete"}, {"table", "absente"}, {"op_uuid", "d3"}, {"id", "zz"}})),
              "Table inconnue sur l'appareil maître.");
    // The unknown-table refusal comes before anything is created, for a delete too.
    EXPECT_EQ(rt.tables.count("absente"), 0u);
    // An upsert brings the deleted record back and removes its tombstone.
    ASSERT_EQ(upsert("u1", {{"id", "a"}}).statut, 200);
    // Re-creating "a" removes its tombstone, so only the one for "zz" is left.
    EXPECT_EQ(rt.tombstones.size(), 1u);
    EXPECT_EQ(rt.tombstones[0]["id"], "zz");
}

TEST_F(LanMutations, MilleIdentifiantsGardes) {
    // The false argument keeps this runtime from writing its state file on each of the 1001
    // changes.
    WifiRuntime sansFichier(reglagesTest(dossier.chemin(), fichiersParDefaut(), false));  // 1001 writes are slow
    peuplerEquipe(sansFichier);
    sansFichier.tables["clients"] = Json::array();
    jGil = connecter(sansFichier, "c-gil", "gil");
    WifiRuntime& rt = sansFichier;
    auto upsert = [&](const std::string& op, Json record) {
        Json c{{"type", "upsert"}, {"table", "clients"}, {"op_uuid", op}, {"record", std::move(record)}};
        return repondre(requete("POST", "/api/wifi/mutate", c.dump(), jGil), rt, kT0 + 1000);
    };
    auto muter = [&](const Json& c) { return repondre(requete("POST", "/api/wifi/mutate", c.dump(), jGil), rt, kT0 + 1000); };
    // All 1001 operations upsert the same id "r" under distinct op_uuids.
    for (int i = 0; i < 1001; ++i) ASSERT_EQ(upsert("op-" + std::to_string(i), {{"id", "r"}}).statut, 200);
    ASSERT_EQ(rt.applied_op_uuids.size(), 1000u);
    // The list keeps the 1000 most recent entries with the oldest at the front, so op-0, the
    // 1001st back, is the one dropped.
    EXPECT_EQ(rt.applied_op_uuids.front(), "op-1");
    EXPECT_EQ(rt.applied_op_uuids.back(), "op-1000");
    // A delete trims too: otherwise a stream of deletes grows the list (and the state file) without end.
    muter({{"type", "delete"}, {"table", "clients"}, {"op_uuid", "d"}, {"id", "r"}});
    EXPECT_EQ(rt.applied_op_uuids.size(), 1000u);
    EXPECT_EQ(rt.applied_op_uuids.back(), "d");
    // The dropped identifier is no longer recognised as applied.
    EXPECT_EQ(upsert("op-0", {{"id", "r"}}).statut, 200);
}

// A writer is trusted with records, not with the shape of the server's state: long identifiers,
// tables of its own and nested values are refused before anything changes.
TEST_F(LanMutations, BornesDesMutations) {
    // 65 and 129 are one past the 64 and 128 limits named in the messages; profond nests a string
    // 254 arrays deep.
    const std::string long65(65, 'o'), id129(129, 'i');
    Json profond = "x";
    for (int i = 0; i < 254; ++i) profond = Json::array({profond});
    // Each row is refused with 400 and its own message. An overlong op_uuid, a table not held, an
    // overlong id in an upsert or a delete, and a field holding an array or an object are all
    // refused, and the message names the field.
    struct Cas { Json corps; const char* erreur; } cas[] = {
        {{{"type", "upsert"}, {"table", "clients"}, {"op_uuid", long65}, {"record", {{"id", "a"}}}},
         "Identifiant d'opération trop long (64 caractères au plus)."},
        {{{"type", "upsert"}, {"table", "autre"}, {"op_uuid", "o"}, {"record", {{"id", "a"}}}}, "Table inconnue sur l'appareil maître."},
        {{{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o"}, {"record", {{"id", id129}}}},
         "Identifiant d'enregistrement trop long (128 caractères au plus)."},
        {{{"type", "delete"}, {"table", "clients"}, {"op_uuid", "o"}, {"id", id129}},
         "Identifiant d'enregistrement trop long (128 caractères au plus)."},
        {{{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o"}, {"record", {{"id", "a"}, {"notes", profond}}}},
         "Champ « notes » refusé : texte, nombre, booléen ou valeur vide attendu."},
        {{{"type", "upsert"}, {"table", "clients"}, {"op_uuid", "o"}, {"record", {{"id", "a"}, {"x", Json::object()}}}},
         "Champ « x » refusé : texte, nombre, booléen ou valeur vide attendu."},
    };
    for (const auto& c : cas) {
        const Reponse r = muter(jGil, c.corps);
        EXPECT_EQ(r.statut, 400) << c.erreur;
        EXPECT_EQ(erreur(r), c.erreur);
    }
    // None of the refusals change the queue, the applied list or the tables.
    EXPECT_TRUE(rt.mutations.empty());
    EXPECT_TRUE(rt.applied_op_uuids.empty());
    EXPECT_EQ(Json(rt.tables), (Json{{"clients", Json::array()}}));
    // The limits themselves pass, and so do scalar fields of every kind.
    const Json record{{"id", std::string(128, 'i')}, {"t", "x"}, {"n", 2.5}, {"b", false}, {"v", nullptr}};
    // Exactly 64 and 128 characters pass, as do text, number, boolean and null fields.
    EXPECT_EQ(muter(jGil, {{"type", "upsert"}, {"table", "clients"}, {"op_uuid", std::string(64, 'o')}, {"record", record}}).statut, 200);
}

// Examples are the main device's: "Effacer les exemples" deletes them without a tombstone, so a
// record a team device calls an example would vanish from the indicators and then for good.
TEST_F(LanMutations, ExempleJamaisDecideParUnAppareil) {
    // "ex" is already an example and "vrai" is not.
    rt.tables["clients"] = Json::array({{{"id", "ex"}, {"est_exemple", true}}, {{"id", "vrai"}}});
    ASSERT_EQ(upsert("o1", {{"id", "vrai"}, {"est_exemple", true}}).statut, 200);
    ASSERT_EQ(upsert("o2", {{"id", "neuf"}, {"est_exemple", true}}).statut, 200);
    ASSERT_EQ(upsert("o3", {{"id", "ex"}, {"est_exemple", true}, {"nom", "modifié"}}).statut, 200);
    // The device's est_exemple is ignored: an existing ordinary record and a new one both stay
    // false.
    EXPECT_EQ(stocke("vrai")["est_exemple"], false);
    EXPECT_EQ(stocke("neuf")["est_exemple"], false);
    EXPECT_EQ(stocke("ex")["est_exemple"], true);  // an example edited stays one
}

// A clients value that is an object instead of a list makes an upsert fail with 400, leaving the
// value and the applied list untouched; a delete on it still answers 200.
TEST_F(LanMutations, TableQuiNEstPasUneListe) {
    rt.tables["clients"] = Json{{"pas", "une liste"}};
    const Reponse r = upsert("o", {{"id", "x"}});
    EXPECT_EQ(r.statut, 400);
    EXPECT_EQ(rt.tables["clients"], (Json{{"pas", "une liste"}}));
    EXPECT_TRUE(rt.applied_op_uuids.empty());
    EXPECT_EQ(muter(jGil, {{"type", "delete"}, {"table", "clients"}, {"op_uuid", "d"}, {"id", "x"}}).statut, 200);
}

TEST_F(LanMutations, SnapshotLuParUnAppareil) {
    rt.structure = Json{{"nomOrganisme", "S"}};
    // Table names are given out of order to show that the reply lists them sorted (a_table first).
    rt.tables = {{"b_table", Json::array({{{"id", "1"}, {"z", 1}, {"a", 2}}})}, {"a_table", Json::array()}};
    rt.tombstones = {Json{{"id", "t"}}};
    rt.revision = 4;
    const Reponse r = repondre(requete("GET", "/api/wifi/snapshot", "", jLea), rt, kT0);
    ASSERT_EQ(r.statut, 200);
    // The reply holds lea's account in its public form, not the stored one, and is compared byte
    // for byte with ecrireJson.
    const Json attendu{{"ok", true}, {"revision", 4}, {"structure", rt.structure}, {"compte", formePublique(rt.comptes[1])},
                       {"tables", {{"a_table", Json::array()}, {"b_table", rt.tables["b_table"]}}},
                       {"tombstones", Json::array({{{"id", "t"}}})}};
    EXPECT_EQ(r.corps(), ecrireJson(attendu));
    EXPECT_EQ(r.typeContenu, "application/json; charset=utf-8");
}

// The shared part of the reply is written once until the data changes: a stale copy would hide a change from
// every device, and a copy shared too widely would show one device another's account.
TEST_F(LanMutations, SnapshotEcritUneFoisJusquAuChangement) {
    // lire returns the raw body for one token, and entier builds the full reply expected from the
    // current state for one account.
    auto lire = [&](const std::string& jeton) { return std::string(repondre(requete("GET", "/api/wifi/snapshot", "", jeton), rt, kT0).corps()); };
    auto entier = [&](const Json& compte) {
        return ecrireJson(Json{{"ok", true}, {"revision", rt.revision}, {"structure", rt.structure}, {"compte", formePublique(compte)},
                               {"tables", Json(rt.tables)}, {"tombstones", Json(rt.tombstones)}});
    };
    // An owner snapshot with only tables replaces the tables and leaves the rest.
    appliquerSnapshot(rt, Json{{"tables", {{"clients", Json::array({{{"id", "r1"}, {"v", "proprio"}}})}}}});
    EXPECT_EQ(lire(jLea), entier(rt.comptes[1]));
    // Two accounts reading the same data must each get their own account in the reply.
    EXPECT_EQ(lire(jGil), entier(rt.comptes[2]));  // the same data, another account
    rt.revision += 5;  // a revision alone changes only its own number
    EXPECT_EQ(lire(jLea), entier(rt.comptes[1]));
    // An upsert, a delete and an owner structure each change the data, and each read after them
    // must reflect the change.
    ASSERT_EQ(upsert("u1", {{"id", "r1"}, {"v", "serveur"}}).statut, 200);
    EXPECT_EQ(lire(jLea), entier(rt.comptes[1]));
    ASSERT_EQ(muter(jGil, {{"type", "delete"}, {"table", "clients"}, {"op_uuid", "d"}, {"id", "r1"}}).statut, 200);
    EXPECT_EQ(Json::parse(lire(jLea))["tables"]["clients"], Json::array());
    appliquerSnapshot(rt, Json{{"structure", {{"nomOrganisme", "Studio"}}}});
    EXPECT_EQ(lire(jGil), entier(rt.comptes[2]));
    EXPECT_EQ(Json::parse(lire(jGil))["structure"]["nomOrganisme"], "Studio");
}

TEST_F(LanMutations, SnapshotDuProprietaireEtQueue) {
    // These three server changes are still in the queue when the owner's snapshot arrives.
    ASSERT_EQ(upsert("u1", {{"id", "r1"}, {"v", "serveur"}}).statut, 200);
    ASSERT_EQ(upsert("u2", {{"id", "r2"}}).statut, 200);
    ASSERT_EQ(muter(jGil, {{"type", "delete"}, {"table", "clients"}, {"op_uuid", "d"}, {"id", "r3"}}).statut, 200);
    const std::uint64_t revision = rt.revision;
    // The snapshot tries to restore r1's value, leave out r2 and bring back the deleted r3. It
    // also has a non-string app_version, a structure that is not an object and an unknown key.
    appliquerSnapshot(rt, Json{{"tables", {{"clients", Json::array({{{"id", "r1"}, {"v", "proprio"}}, {{"id", "r3"}}})},
                                           {"prestations", Json::array()}}},
                               {"app_nom", "ZERPAL Lumivane Pro"}, {"app_version", 2}, {"structure", "pas un objet"},
                               {"autre", 1}});
    // The revision rises by one. A string app_nom is taken, the non-string app_version is ignored,
    // and the bad structure becomes an empty object.
    EXPECT_EQ(rt.revision, revision + 1);
    EXPECT_EQ(rt.app_nom, "ZERPAL Lumivane Pro");
    EXPECT_EQ(rt.app_version, "1.2.0");
    EXPECT_EQ(rt.structure, Json::object());
    ASSERT_EQ(rt.tables["clients"].size(), 2u);
    // The queued changes win over the owner's rows: r1 keeps the server's value, r2 stays and r3
    // stays deleted.
    EXPECT_EQ(stocke("r1")["v"], "serveur");
    EXPECT_FALSE(stocke("r2").is_null());
    EXPECT_TRUE(stocke("r3").is_null());
    EXPECT_EQ(rt.mutations.size(), 3u);
    // Without tables, the tables stay; the revision still rises.
    appliquerSnapshot(rt, Json{{"comptes", "pas une liste"}});
    EXPECT_EQ(rt.tables["clients"].size(), 2u);
    EXPECT_EQ(rt.revision, revision + 2);
    EXPECT_EQ(rt.comptes.size(), 5u);
}

TEST_F(LanMutations, SnapshotSansLeCompteTermineSesSessions) {
    Json comptes = Json(rt.comptes);
    // After erase(0), index 1 is gil's account.
    comptes.erase(0);                   // awa disappears
    comptes[1]["actif"] = false;        // gil (index 2 before) is deactivated
    appliquerSnapshot(rt, Json{{"comptes", comptes}});
    // A removed account's session gets the revocation message, a deactivated account's session
    // gets 401, and lea's session is untouched.
    EXPECT_EQ(corpsJson(repondre(requete("GET", "/api/wifi/snapshot", "", jAwa), rt, kT0))["erreur"],
              "Session révoquée par le Propriétaire.");
    EXPECT_EQ(repondre(requete("GET", "/api/wifi/snapshot", "", jGil), rt, kT0).statut, 401);
    EXPECT_EQ(repondre(requete("GET", "/api/wifi/snapshot", "", jLea), rt, kT0).statut, 200);
}

// The owner's accounts and invitations are taken even while the server's own changes are not
// pulled yet: its revocations end sessions at once (only the changed fields are kept, elsewhere).
TEST_F(LanMutations, DecisionsDuProprietairePriseMemeAvantLeTirage) {
    // Both "modified" flags are set, and the owner's lists must still replace the local ones.
    rt.comptes_modifies = true;
    rt.invitations_modifiees = true;
    rt.invitations = {Json{{"code", "1"}, {"statut", "consommee"}}};
    appliquerSnapshot(rt, Json{{"comptes", Json::array()}, {"invitations", Json::array()}});
    EXPECT_TRUE(rt.comptes.empty());
    EXPECT_TRUE(rt.invitations.empty());
    EXPECT_EQ(repondre(requete("GET", "/api/wifi/snapshot", "", jAwa), rt, kT0).statut, 401);
}

TEST_F(LanMutations, VersionsEtRevisionNeRepassentJamaisPar0) {
    constexpr std::uint64_t kMax = UINT64_MAX;
    rt.tables["clients"] = Json::array({{{"id", "haut"}, {"version_enregistrement", kMax}}, {{"id", "r3"}, {"version_enregistrement", 3}}});
    const char* versionMax = "Version maximale atteinte : cette fiche ne peut plus être modifiée.";
    struct Cas { const char* op; const char* id; std::optional<Json> base; bool force; int statut; const char* erreur; } cas[] = {
        {"m1", "haut", std::nullopt, false, 409, versionMax},
        {"m2", "haut", Json(kMax), true, 409, versionMax},
        {"m3", "r3", Json(kMax), false, 409, versionMax},     // base_version + 1 would wrap
        {"m4", "r3", Json(kMax - 1), false, 200, ""},         // the last version there is
        {"m5", "neuf", Json(kMax), false, 200, ""},           // a new record starts at 1 whatever it says
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.op);
        const Json avant = rt.tables["clients"];
        const Reponse r = upsert(c.op, {{"id", c.id}}, c.base, c.force);
        EXPECT_EQ(r.statut, c.statut);
        if (c.statut == 409) {
            const Json j = corpsJson(r);
            EXPECT_EQ(j["conflit"], true);
            EXPECT_EQ(j["erreur"], c.erreur);
            EXPECT_EQ(j["current"], stocke(c.id));
            // A refused row leaves the table exactly as it was.
            EXPECT_EQ(rt.tables["clients"], avant);
        }
    }
    EXPECT_EQ(stocke("r3")["version_enregistrement"], kMax);
    EXPECT_EQ(stocke("neuf")["version_enregistrement"], 1);

    // The revision at the top: every change is refused, the owner's snapshot too.
    rt.revision = kMax;
    const std::size_t file = rt.mutations.size();
    const char* revisionMax = "Révision maximale atteinte sur l'appareil maître : modification refusée.";
    const Reponse u = upsert("m6", {{"id", "neuf"}});
    EXPECT_EQ(u.statut, 409);
    EXPECT_EQ(corpsJson(u)["erreur"], revisionMax);
    EXPECT_EQ(corpsJson(u)["current"], stocke("neuf"));
    const Reponse n = upsert("m7", {{"id", "autre"}});
    EXPECT_EQ(corpsJson(n), (Json{{"ok", false}, {"conflit", true}, {"erreur", revisionMax}, {"current", nullptr}, {"revision", kMax}}));
    const Reponse d = muter(jGil, {{"type", "delete"}, {"table", "clients"}, {"op_uuid", "m8"}, {"id", "neuf"}});
    EXPECT_EQ(d.statut, 409);
    EXPECT_FALSE(stocke("neuf").is_null());
    EXPECT_EQ(rt.mutations.size(), file);
    EXPECT_FALSE(appliquerSnapshot(rt, Json{{"app_nom", "X"}}));
    EXPECT_EQ(rt.app_nom, "ZERPAL");
    EXPECT_EQ(rt.revision, kMax);
}

}  // namespace
}  // namespace lumivane::lan
