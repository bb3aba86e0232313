#include "lan/donnees.hpp"

#include <algorithm>

#include "lan/attentes_equipe.hpp"
#include "lan/bornes.hpp"
#include "lan/etat_fichier.hpp"
#include "lan/reponses.hpp"
#include "lan/sessions.hpp"
#include "lan/texte.hpp"

namespace lumivane::lan {

bool rolePeutEcrire(const std::string& role) {
    return role == "operateur" || role == "gestionnaire" || role == "proprietaire";
}
bool rolePeutSupprimer(const std::string& role) { return role == "gestionnaire" || role == "proprietaire"; }

namespace {

void retirerTombstones(std::vector<Json>& tombstones, const std::string& table, const std::string& id) {
    std::erase_if(tombstones, [&](const Json& t) { return texteDe(t, "table") == table && texteDe(t, "id") == id; });
}

void retirerEnregistrements(Json& liste, const std::string& id) {
    auto& tableau = liste.get_ref<Json::array_t&>();
    std::erase_if(tableau, [&](const Json& r) { return texteDe(r, "id") == id; });
}

Json* premierAvecId(Json& liste, const std::string& id) {
    for (Json& r : liste)
        if (texteDe(r, "id") == id) return &r;
    return nullptr;
}

constexpr std::uint64_t kVersionMax = UINT64_MAX;

// A version or revision at the top of its range is never raised: wrapping to 0 would make every
// device take the newest data for the oldest. The conflict form, with the stored record if any.
Reponse refusVersionMaximale(const WifiRuntime& rt, const Json& courant, const char* message) {
    return reponseJson(409, Json{{"ok", false},
                                 {"conflit", true},
                                 {"erreur", message},
                                 {"current", courant},
                                 {"revision", rt.revision}});
}

// Kept after every accepted change, upsert or delete: the list never grows past its bound.
void noterOperationAppliquee(WifiRuntime& rt, const std::string& opUuid) {
    rt.applied_op_uuids.push_back(opUuid);
    if (rt.applied_op_uuids.size() > kOperationsAppliqueesGardees)
        rt.applied_op_uuids.erase(rt.applied_op_uuids.begin(),
                                  rt.applied_op_uuids.end() - static_cast<std::ptrdiff_t>(kOperationsAppliqueesGardees));
}

constexpr const char* kIdTropLong = "Identifiant d'enregistrement trop long (128 caractères au plus).";

constexpr const char* kRevisionMaximale = "Révision maximale atteinte sur l'appareil maître : modification refusée.";

Reponse upsert(const Json& corps, WifiRuntime& rt, const std::string& table, const std::string& opUuid, bool force,
               const std::string& utilisateur, const std::string& maintenant, std::uint64_t maintenantMs) {
    const Json* record = membre(corps, "record");
    if (record == nullptr || !record->is_object()) return reponseErreur(400, "Enregistrement manquant.");
    Json copie = *record;
    const std::string id = texteDe(copie, "id");
    if (id.empty()) return reponseErreur(400, "Identifiant d'enregistrement manquant.");
    if (id.size() > kLongueurIdMax) return reponseErreur(400, kIdTropLong);
    // A field holding a list or an object can nest deeper than any snapshot may: one such record
    // would stop every later push of the owner. Records hold texts, numbers, booleans and nulls.
    if (const auto champ = premierChampNonScalaire(copie))
        return reponseErreur(400, "Champ « " + premiersCaracteres(*champ, 64) +
                                      " » refusé : texte, nombre, booléen ou valeur vide attendu.");
    std::optional<std::uint64_t> baseVersion;
    if (const Json* b = membre(corps, "base_version")) baseVersion = entierNaturel(*b);

    Json& liste = rt.tables[table];
    if (liste.is_null()) liste = Json::array();
    if (!liste.is_array())
        return reponseErreur(400, "Table illisible sur l'appareil maître : liste d'enregistrements attendue.");

    Json* existant = premierAvecId(liste, id);
    // A forced choice over a newer stored version replaces what was changed meanwhile: the pull says
    // so, and the main device tells its owner which of their values went.
    bool versionRemplacee = false;
    std::uint64_t nouvelleVersion = 1;
    std::string creeLe = maintenant;
    if (existant != nullptr) {
        const std::uint64_t courante = entierDe(*existant, "version_enregistrement", 1);
        // A stated, unforced, older starting version loses; everything else wins.
        if (baseVersion && !force && *baseVersion < courante) {
            return reponseJson(409, Json{{"ok", false},
                                         {"conflit", true},
                                         {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                                         {"current", *existant},
                                         {"revision", rt.revision}});
        }
        versionRemplacee = force && baseVersion && *baseVersion < courante;
        const std::uint64_t depart = baseVersion && *baseVersion > courante ? *baseVersion : courante;
        if (depart == kVersionMax)
            return refusVersionMaximale(rt, *existant, "Version maximale atteinte : cette fiche ne peut plus être modifiée.");
        if (rt.revision == kVersionMax) return refusVersionMaximale(rt, *existant, kRevisionMaximale);
        nouvelleVersion = depart + 1;
        if (const Json* c = membre(*existant, "cree_le"); c != nullptr && c->is_string()) creeLe = c->get<std::string>();
    }
    if (rt.revision == kVersionMax) return refusVersionMaximale(rt, nullptr, kRevisionMaximale);
    copie["version_enregistrement"] = nouvelleVersion;
    copie["op_uuid"] = opUuid;
    copie["cree_le"] = creeLe;
    copie["modifie_le"] = maintenant;
    copie["est_formation"] = false;
    // Only the main device decides which records are examples ("Effacer les exemples" deletes them
    // without a trace): a team device keeps what the stored record says, and never makes one.
    if (estVrai(copie, "est_exemple") && !(existant != nullptr && estVrai(*existant, "est_exemple")))
        copie["est_exemple"] = false;
    if (existant != nullptr) *existant = copie;
    else liste.push_back(copie);

    retirerTombstones(rt.tombstones, table, id);
    rt.oublierSnapshotEcrit();
    noterOperationAppliquee(rt, opUuid);
    Json mutation{{"op_uuid", opUuid}, {"type", "upsert"}, {"table", table}, {"record", copie}, {"utilisateur", utilisateur}};
    if (versionRemplacee) mutation["force"] = true;
    rt.mutations.push_back(std::move(mutation));
    rt.revision += 1;
    ecrireFichierEtat(rt, maintenantMs);
    return reponseJson(200, Json{{"ok", true}, {"record", std::move(copie)}, {"revision", rt.revision}});
}

Reponse suppression(const Json& corps, WifiRuntime& rt, const std::string& table, const std::string& opUuid,
                    const std::string& utilisateur, const std::string& maintenant, std::uint64_t maintenantMs) {
    const std::string id = texteDe(corps, "id");
    if (id.empty()) return reponseErreur(400, "Identifiant à supprimer manquant.");
    if (id.size() > kLongueurIdMax) return reponseErreur(400, kIdTropLong);
    if (rt.revision == kVersionMax) return refusVersionMaximale(rt, nullptr, kRevisionMaximale);
    // A missing table is not created; a record that is not there is no error.
    if (auto it = rt.tables.find(table); it != rt.tables.end() && it->second.is_array())
        retirerEnregistrements(it->second, id);
    retirerTombstones(rt.tombstones, table, id);
    rt.tombstones.push_back(Json{{"table", table}, {"id", id}, {"deleted_at", maintenant}, {"deleted_by", utilisateur}});
    rt.oublierSnapshotEcrit();
    noterOperationAppliquee(rt, opUuid);
    rt.mutations.push_back(
        Json{{"op_uuid", opUuid}, {"type", "delete"}, {"table", table}, {"id", id}, {"utilisateur", utilisateur}});
    rt.revision += 1;
    ecrireFichierEtat(rt, maintenantMs);
    return reponseJson(200, Json{{"ok", true}, {"revision", rt.revision}});
}

}  // namespace

Reponse repondreSnapshot(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant) {
    const SessionVerifiee s = verifierSession(rt, req.jeton, maintenant);
    if (!s.ok) return reponseErreur(401, s.message);
    // Only the account and the revision differ from one request to the next; the rest, thousands of
    // records, is written once until the data changes. Keys in ascending order, so the text is the
    // same as the whole object's.
    if (!rt.snapshotEcritValide) {
        rt.snapshotEcrit.clear();
        rt.snapshotEcrit = ",\"structure\":" + ecrireJson(rt.structure) + ",\"tables\":{";
        bool premier = true;
        for (const auto& [nom, liste] : rt.tables) {
            if (!premier) rt.snapshotEcrit += ',';
            premier = false;
            rt.snapshotEcrit += ecrireJson(Json(nom));
            rt.snapshotEcrit += ':';
            rt.snapshotEcrit += ecrireJson(liste);
        }
        rt.snapshotEcrit += "},\"tombstones\":";
        rt.snapshotEcrit += ecrireJson(Json(rt.tombstones));
        rt.snapshotEcrit += '}';
        rt.snapshotEcritValide = true;
    }
    const std::string compte = ecrireJson(formePublique(s.compte));
    const std::string revision = ",\"ok\":true,\"revision\":" + std::to_string(rt.revision);
    std::string corps;
    corps.reserve(11 + compte.size() + revision.size() + rt.snapshotEcrit.size());
    corps += "{\"compte\":";
    corps += compte;
    corps += revision;
    corps += rt.snapshotEcrit;
    return reponseTexte(200, kTypeJson, std::move(corps));
}

Reponse repondreMutation(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant) {
    const Json corps = corpsObjet(req);
    const SessionVerifiee s = verifierSession(rt, req.jeton, maintenant);
    if (!s.ok) return reponseErreur(401, s.message);
    const std::string role = texteDe(s.compte, "role", "lecteur");
    const std::string utilisateur = texteDe(s.compte, "identifiant", "collab");
    const std::string type = texteDe(corps, "type");
    const std::string table = texteDe(corps, "table");
    const std::string opUuid = texteDe(corps, "op_uuid");
    const bool force = estVrai(corps, "force");

    if (!rolePeutEcrire(role)) return reponseErreur(403, "Rôle Lecteur : accès strictement en lecture seule.");
    if (type == "delete" && !rolePeutSupprimer(role))
        return reponseErreur(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
    if (table.empty() || opUuid.empty())
        return reponseErreur(400, "Paramètres de mutation incomplets (table/op_uuid).");
    if (opUuid.size() > kLongueurOpUuidMax)
        return reponseErreur(400, "Identifiant d'opération trop long (64 caractères au plus).");
    // The tables are the owner's: a team device writes into those the snapshot brought, and
    // cannot add one of its own to every later snapshot.
    if (rt.tables.count(table) == 0) return reponseErreur(400, "Table inconnue sur l'appareil maître.");
    if (std::find(rt.applied_op_uuids.begin(), rt.applied_op_uuids.end(), opUuid) != rt.applied_op_uuids.end())
        return reponseJson(200, Json{{"ok", true}, {"idempotent", true}, {"revision", rt.revision}});

    const std::string horodatage = horodatageIso(maintenant);
    if (type == "upsert") return upsert(corps, rt, table, opUuid, force, utilisateur, horodatage, maintenant);
    if (type == "delete") return suppression(corps, rt, table, opUuid, utilisateur, horodatage, maintenant);
    return reponseErreur(400, "Type de mutation inconnu.");
}

void poserFileSurTables(std::map<std::string, Json>& tables, const std::vector<Json>& file) {
    for (const Json& entree : file) {
        const std::string table = texteDe(entree, "table");
        if (table.empty()) continue;
        Json& liste = tables[table];
        if (liste.is_null()) liste = Json::array();
        if (!liste.is_array()) continue;
        const std::string type = texteDe(entree, "type");
        if (type == "upsert") {
            const Json* record = membre(entree, "record");
            if (record == nullptr) continue;
            if (Json* existant = premierAvecId(liste, texteDe(*record, "id"))) *existant = *record;
            else liste.push_back(*record);
        } else if (type == "delete") {
            retirerEnregistrements(liste, texteDe(entree, "id"));
        }
    }
}

bool appliquerSnapshot(WifiRuntime& rt, const Json& snapshot) {
    if (rt.revision == kVersionMax) return false;
    auto prendreTexte = [&](std::string_view cle, std::string& champ) {
        if (const Json* v = membre(snapshot, cle); v != nullptr && v->is_string()) champ = v->get<std::string>();
    };
    prendreTexte("app_nom", rt.app_nom);
    prendreTexte("app_version", rt.app_version);
    prendreTexte("identifiant_paquet", rt.identifiant_paquet);
    if (const Json* v = membre(snapshot, "structure"); v != nullptr && v->is_object()) {
        rt.structure = *v;
        rt.oublierSnapshotEcrit();
    }

    // The owner's accounts and invitations are taken over every time (a revocation or a new
    // invitation must reach the server at once); only what a team device changed and the owner
    // has not seen yet is laid over them.
    if (const Json* v = membre(snapshot, "comptes"); v != nullptr && v->is_array()) {
        rt.comptes = v->get<std::vector<Json>>();
        poserPremiersAcces(rt);
        for (Json& session : rt.sessions) {
            const std::string compteId = texteDe(session, "compte_id");
            const bool actif = std::any_of(rt.comptes.begin(), rt.comptes.end(), [&](const Json& c) {
                return texteDe(c, "id") == compteId && estVrai(c, "actif");
            });
            if (!actif && session.is_object()) session["revoquee"] = true;
        }
    }
    if (const Json* v = membre(snapshot, "invitations"); v != nullptr && v->is_array()) {
        rt.invitations = v->get<std::vector<Json>>();
        poserStatutsInvitation(rt);
    }

    if (const Json* v = membre(snapshot, "tables"); v != nullptr && v->is_object()) {
        std::map<std::string, Json> nouvelles;
        for (const auto& [nom, liste] : v->items()) nouvelles.emplace(nom, liste);
        poserFileSurTables(nouvelles, rt.mutations);
        rt.tables = std::move(nouvelles);
        rt.oublierSnapshotEcrit();
    }
    if (const Json* v = membre(snapshot, "tombstones"); v != nullptr && v->is_array()) {
        rt.tombstones = v->get<std::vector<Json>>();
        rt.oublierSnapshotEcrit();
    }
    rt.revision += 1;
    return true;
}

void retenirSnapshot(WifiRuntime& rt, std::string texte, const Json& snapshot) {
    const Json* comptes = membre(snapshot, "comptes");
    const Json* invitations = membre(snapshot, "invitations");
    // Queued changes laid over the tables would be gone from them once pulled: only a snapshot
    // taken with an empty queue can be taken again as it stands.
    if (!rt.mutations.empty()) {
        rt.dernierSnapshot.reset();
        return;
    }
    rt.dernierSnapshot = WifiRuntime::SnapshotRecu{std::move(texte), comptes != nullptr ? *comptes : Json(),
                                                    invitations != nullptr ? *invitations : Json(), rt.revision};
}

namespace {

// Takes the last snapshot kept over again, once the caller has made sure it is the one meant.
bool reprendreDernierSnapshot(WifiRuntime& rt) {
    const auto& d = rt.dernierSnapshot;
    // Every change a team device makes raises the revision; the pull empties only the queue.
    if (!d || d->revisionApres != rt.revision || !rt.mutations.empty()) return false;
    // At the top of its range the revision cannot rise: the ordinary path refuses the snapshot.
    if (rt.revision == kVersionMax) return false;
    // The settings, tables and tombstones are still those the text gave; the accounts and
    // invitations may have been changed by the server since, and are taken over again as usual.
    Json partiel = Json::object();
    if (!d->comptes.is_null()) partiel["comptes"] = d->comptes;
    if (!d->invitations.is_null()) partiel["invitations"] = d->invitations;
    appliquerSnapshot(rt, partiel);
    rt.dernierSnapshot->revisionApres = rt.revision;
    return true;
}

}  // namespace

bool reprendreSnapshotIdentique(WifiRuntime& rt, std::string_view texte) {
    return rt.dernierSnapshot && rt.dernierSnapshot->texte == texte && reprendreDernierSnapshot(rt);
}

bool reprendreSnapshotDeRevision(WifiRuntime& rt, std::uint64_t revision) {
    return rt.dernierSnapshot && rt.dernierSnapshot->revisionApres == revision && reprendreDernierSnapshot(rt);
}

std::vector<Json> prendreFile(WifiRuntime& rt) {
    std::vector<Json> file;
    file.swap(rt.mutations);
    return file;
}

}  // namespace lumivane::lan
