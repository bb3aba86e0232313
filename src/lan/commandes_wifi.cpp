#include "lan/commandes_wifi.hpp"

#include <algorithm>
#include <mutex>

#include "lan/attentes_equipe.hpp"
#include "lan/donnees.hpp"
#include "lan/etat_fichier.hpp"
#include "lan/serveur.hpp"
#include "lan/sessions.hpp"
#include "platform/horloge.hpp"

namespace lumivane::lan {

namespace {

// Arguments of the wrong type never reach the commands' logic.
std::optional<std::string> argumentTexte(const Json& args, std::string_view cle) {
    const Json* v = membre(args, cle);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

ReponseCommande argumentInvalide(std::string_view cle, std::string_view attendu) {
    return ReponseCommande::echec("Argument " + std::string(cle) + " invalide : " + std::string(attendu) + ".");
}

}  // namespace

Json objetStatut(const WifiRuntime& rt, std::uint64_t maintenant) {
    const bool actif = rt.enMarche.load();
    return Json{{"actif", actif},
                {"ip", rt.ip},
                {"port", rt.port},
                {"url_base", actif ? "http://" + rt.ip + ":" + std::to_string(rt.port) : std::string()},
                {"sessions", sessionsVivantes(rt, maintenant)},
                {"revision", rt.revision}};
}

ReponseCommande demarrerServeurWifi(WifiRuntime& rt, const Json& args, std::uint64_t maintenant) {
    const Json* port = membre(args, "port");
    const auto numero = port != nullptr ? entierNaturel(*port) : std::nullopt;
    if (!numero || *numero > 65535) return argumentInvalide("port", "entier de 0 à 65535 attendu");
    const auto texte = argumentTexte(args, "snapshotJson");
    if (!texte) return argumentInvalide("snapshotJson", "texte JSON attendu");

    // Text that is not JSON is no error here: the server starts with the data it already has.
    std::string erreur;
    std::optional<std::string> avertissement;
    if (auto snapshot = analyserJson(*texte, erreur)) {
        std::lock_guard<std::mutex> g(rt.verrou);
        appliquerSnapshot(rt, *snapshot);
        rt.dernierSnapshot.reset();
        // A damaged state file is put aside and the start goes on; the owner is told what was kept.
        avertissement = lireFichierEtat(rt, maintenant);
    }
    const ResultatOuverture ouverture = ouvrirServeur(rt, static_cast<std::uint16_t>(*numero));
    if (!ouverture.ok) return ReponseCommande::echec(ouverture.erreur);
    std::lock_guard<std::mutex> g(rt.verrou);
    Json statut = objetStatut(rt, maintenant);
    if (avertissement) statut["avertissement"] = *avertissement;
    return ReponseCommande::texte(ecrireJson(statut));
}

ReponseCommande arreterServeurWifi(WifiRuntime& rt) {
    arreterServeur(rt);
    return ReponseCommande::vide();
}

ReponseCommande etatServeurWifi(WifiRuntime& rt, std::uint64_t maintenant) {
    std::lock_guard<std::mutex> g(rt.verrou);
    return ReponseCommande::texte(ecrireJson(objetStatut(rt, maintenant)));
}

ReponseCommande majSnapshotWifi(WifiRuntime& rt, const Json& args) {
    // The owner names the text it pushed last instead of sending it again; when that push is no
    // longer the one kept (or the server changed since), "ok" false asks for the text itself.
    if (const Json* identique = membre(args, "revisionIdentique"); identique != nullptr && !membre(args, "snapshotJson")) {
        const auto revision = entierNaturel(*identique);
        if (!revision) return argumentInvalide("revisionIdentique", "entier naturel attendu");
        std::lock_guard<std::mutex> g(rt.verrou);
        const bool repris = reprendreSnapshotDeRevision(rt, *revision);
        return ReponseCommande::texte(ecrireJson(Json{{"ok", repris}, {"revision", rt.revision}}));
    }
    const auto texte = argumentTexte(args, "snapshotJson");
    if (!texte) return argumentInvalide("snapshotJson", "texte JSON attendu");
    {
        std::lock_guard<std::mutex> g(rt.verrou);
        if (reprendreSnapshotIdentique(rt, *texte))
            return ReponseCommande::texte(ecrireJson(Json{{"ok", true}, {"revision", rt.revision}}));
    }
    std::string erreur;
    const auto snapshot = analyserJson(*texte, erreur);
    if (!snapshot) return ReponseCommande::echec("Snapshot JSON invalide : " + erreur);
    std::lock_guard<std::mutex> g(rt.verrou);
    if (!appliquerSnapshot(rt, *snapshot))
        return ReponseCommande::echec("Snapshot refusé : révision maximale atteinte sur l'appareil maître.");
    retenirSnapshot(rt, *texte, *snapshot);
    return ReponseCommande::texte(ecrireJson(Json{{"ok", true}, {"revision", rt.revision}}));
}

namespace {

// Drops the batch handed as `lot` when it is still the one kept; answers whether it was.
bool oublierLotRemis(WifiRuntime& rt, std::uint64_t lot) {
    if (lot == 0 || lot != rt.lot_remis) return false;
    rt.mutations.erase(rt.mutations.begin(),
                       rt.mutations.begin() + static_cast<std::ptrdiff_t>(std::min(rt.mutations_remises, rt.mutations.size())));
    rt.mutations_remises = 0;
    rt.lot_remis = 0;
    return true;
}

}  // namespace

ReponseCommande tirerMutationsWifi(WifiRuntime& rt, const Json& args, std::uint64_t maintenant) {
    // With `acquitter` (the owner's page), the batch stays here until the page says it has kept it:
    // a page closed in the middle of a pull gets the same changes again at its next pull. Without
    // it, the queue is handed over and forgotten at once.
    const Json* acquitter = membre(args, "acquitter");
    std::optional<std::uint64_t> lotAcquitte;
    if (acquitter != nullptr) {
        lotAcquitte = entierNaturel(*acquitter);
        if (!lotAcquitte) return argumentInvalide("acquitter", "entier naturel attendu");
    }
    std::lock_guard<std::mutex> g(rt.verrou);
    Json tirage = Json::object();
    if (lotAcquitte) {
        const bool oublie = oublierLotRemis(rt, *lotAcquitte);
        tirage["mutations"] = rt.mutations;
        rt.mutations_remises = rt.mutations.size();
        // Numbered from the clock: a number handed before a restart of the program is never handed
        // again for another batch.
        if (!rt.mutations.empty()) rt.dernier_lot = std::max(rt.dernier_lot + 1, maintenant);
        rt.lot_remis = rt.mutations.empty() ? 0 : rt.dernier_lot;
        tirage["lot"] = rt.lot_remis;
        if (oublie) ecrireFichierEtat(rt, maintenant);
        // Handed again at every pull until a snapshot of the owner shows them.
        tirage["comptes_maj"] = comptesEnAttente(rt);
        tirage["invitations_maj"] = invitationsEnAttente(rt);
    } else {
        tirage["mutations"] = prendreFile(rt);
        rt.mutations_remises = 0;
        rt.lot_remis = 0;
        // The queue is saved with the state: once handed over, it must not come back at the next start.
        if (!tirage["mutations"].empty()) ecrireFichierEtat(rt, maintenant);
        tirage["comptes_maj"] = rt.comptes_modifies ? Json(rt.comptes) : Json(nullptr);
        tirage["invitations_maj"] = rt.invitations_modifiees ? Json(rt.invitations) : Json(nullptr);
    }
    rt.comptes_modifies = false;
    rt.invitations_modifiees = false;
    tirage["sessions"] = sessionsVivantes(rt, maintenant);
    tirage["revision"] = rt.revision;
    return ReponseCommande::texte(ecrireJson(tirage));
}

ReponseCommande acquitterMutationsWifi(WifiRuntime& rt, const Json& args, std::uint64_t maintenant) {
    const Json* lot = membre(args, "lot");
    const auto numero = lot != nullptr ? entierNaturel(*lot) : std::nullopt;
    if (!numero) return argumentInvalide("lot", "entier naturel attendu");
    std::lock_guard<std::mutex> g(rt.verrou);
    const bool oublie = oublierLotRemis(rt, *numero);
    if (oublie) ecrireFichierEtat(rt, maintenant);
    return ReponseCommande::texte(ecrireJson(Json{{"ok", oublie}}));
}

ReponseCommande revoquerSessionWifi(WifiRuntime& rt, const Json& args, std::uint64_t maintenant) {
    const auto jeton = argumentTexte(args, "token");
    if (!jeton) return argumentInvalide("token", "texte attendu");
    std::lock_guard<std::mutex> g(rt.verrou);
    revoquerSessionsDuJeton(rt, *jeton);
    ecrireFichierEtat(rt, maintenant);
    return ReponseCommande::vide();
}

}  // namespace lumivane::lan

namespace lumivane {

void enregistrerCommandesWifi(RegistreCommandes& registre, WifiRuntime& rt) {
    using namespace lan;
    registre.enregistrer("demarrer_serveur_wifi", [&rt](const Json& a) {
        return demarrerServeurWifi(rt, a, plateforme::maintenantMs());
    });
    registre.enregistrer("arreter_serveur_wifi", [&rt](const Json&) { return arreterServeurWifi(rt); });
    registre.enregistrer("etat_serveur_wifi", [&rt](const Json&) { return etatServeurWifi(rt, plateforme::maintenantMs()); });
    registre.enregistrer("maj_snapshot_wifi", [&rt](const Json& a) { return majSnapshotWifi(rt, a); });
    registre.enregistrer("tirer_mutations_wifi", [&rt](const Json& a) {
        return tirerMutationsWifi(rt, a, plateforme::maintenantMs());
    });
    registre.enregistrer("acquitter_mutations_wifi", [&rt](const Json& a) {
        return acquitterMutationsWifi(rt, a, plateforme::maintenantMs());
    });
    registre.enregistrer("revoquer_session_wifi", [&rt](const Json& a) {
        return revoquerSessionWifi(rt, a, plateforme::maintenantMs());
    });
}

}  // namespace lumivane
