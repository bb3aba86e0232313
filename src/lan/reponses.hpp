#pragma once
// JSON replies of the API endpoints.
#include <string>

#include "lan/http.hpp"
#include "lan/json_lecture.hpp"

namespace lumivane::lan {

inline constexpr std::string_view kTypeJson = "application/json; charset=utf-8";

// Content type "application/json; charset=utf-8", body the compact JSON text of `valeur`.
Reponse reponseJson(int statut, const Json& valeur);
// {"erreur": message, "ok": false}
Reponse reponseErreur(int statut, std::string message);
// The request body as a JSON object (anything else reads as an empty object): the one parsed
// before the lock when there is one, else parsed now.
Json corpsObjet(const Requete& req);

}  // namespace lumivane::lan
