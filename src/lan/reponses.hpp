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

}  // namespace lumivane::lan
