/*
 * Builds the API's JSON replies on reponseTexte. Every error has the shape {"ok": false, "erreur":
 * message}.
 */
#include "lan/reponses.hpp"

namespace lumivane::lan {

Reponse reponseJson(int statut, const Json& valeur) {
    return reponseTexte(statut, kTypeJson, ecrireJson(valeur));
}

Reponse reponseErreur(int statut, std::string message) {
    return reponseJson(statut, Json{{"ok", false}, {"erreur", std::move(message)}});
}

Json corpsObjet(const Requete& req) {
    return req.corpsAnalyse ? *req.corpsAnalyse : objetDuCorps(req.corps);
}

}  // namespace lumivane::lan
