#pragma once
// Dispatch: one request in, one response out. The socket layer calls this once a request has been
// read whole; tests call it directly.
#include <cstdint>

#include "lan/http.hpp"
#include "lan/wifi_runtime.hpp"

namespace lumivane::lan {

// OPTIONS, then the API routes (under the lock), then front-end delivery for GET and HEAD (without
// the lock), then 405. Never throws: an endpoint failure becomes a 500 JSON error.
Reponse repondre(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);

// GET /api/wifi/info; the caller holds the lock.
Reponse repondreInfo(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);

}  // namespace lumivane::lan
