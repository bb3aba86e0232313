#pragma once
// Collaborators' sessions: salt, joining with an invitation, login (with first access), logout,
// and the session check of the protected endpoints. Every function here expects the caller to
// hold the lock of the WifiRuntime.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lan/http.hpp"
#include "lan/wifi_runtime.hpp"

namespace lumivane::lan {

Reponse repondreSalt(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);
Reponse repondreRejoindre(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);
Reponse repondreLogin(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);
Reponse repondreLogout(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);

struct SessionVerifiee {
    bool ok = false;
    std::string message;    // !ok: why the check refused (answered with status 401)
    std::size_t position = 0;  // ok: the session's place in `sessions`
    Json compte;            // ok: a copy of the current account (not the public form)
};
// Ordered outcomes; marks the session revoked when it finds it expired, idle or of a revoked
// account, and refreshes its last activity on success.
SessionVerifiee verifierSession(WifiRuntime& rt, std::string_view jeton, std::uint64_t maintenant);

// Not revoked, not past its 24 hours, not idle for more than 5 minutes.
bool sessionVivante(const Json& session, std::uint64_t maintenant);
Json sessionsVivantes(const WifiRuntime& rt, std::uint64_t maintenant);

// The account without its salt and hashes: the only form a secondary device ever receives.
Json formePublique(const Json& compte);

// Marks every session whose non-empty token equals `jeton` (constant-time comparison).
// Answers whether one that was not marked yet is marked now.
bool revoquerSessionsDuJeton(WifiRuntime& rt, std::string_view jeton);

// 32 bytes of the system's secure random source as 64 lower-case hexadecimal characters.
std::optional<std::string> nouveauJeton(std::string& erreur);

}  // namespace lumivane::lan
