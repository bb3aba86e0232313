#pragma once
// Dispatch: one request in, one response out. The socket layer calls this once a request has been
// read whole; tests call it directly.
#include <cstdint>
#include <optional>
#include <string>

#include "lan/http.hpp"
#include "lan/wifi_runtime.hpp"

namespace lumivane::lan {

// OPTIONS, then the API routes (under the lock), then front-end delivery for GET and HEAD (without
// the lock), then 405. Never throws: an endpoint failure becomes a 500 JSON error.
Reponse repondre(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);

// Whether the API answers a request naming this host: IPv4 literals, "localhost" and the names
// of the settings (any port). Without a Host header (no browser sends none) it answers.
bool hoteAccepte(const std::optional<std::string>& hote, const ReglagesServeur& reglages);

// GET /api/wifi/info; the caller holds the lock.
Reponse repondreInfo(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);

}  // namespace lumivane::lan
