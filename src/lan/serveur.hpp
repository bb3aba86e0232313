#pragma once
// The listener and the connections: opening (port walk, address discovery), the listening thread,
// one thread per connection for exactly one request. Only bytes are read and written here; what
// they mean is decided by the reader (http.hpp) and the dispatch (routes.hpp).
#include <cstdint>
#include <string>
#include <vector>

#include "lan/wifi_runtime.hpp"
#include "platform/sockets.hpp"

namespace lumivane::lan {

struct ResultatOuverture {
    bool ok = false;
    bool dejaEnMarche = false;  // the listener in place keeps serving; nothing was opened
    std::string erreur;         // !ok: the French text shown to the owner
};

// Opens the listener on the requested port (0 means the default one), stores the address and the
// port under the lock, sets the running flag and starts the listening thread.
ResultatOuverture ouvrirServeur(WifiRuntime& rt, std::uint16_t portDemande);
// Clears the running flag; the listening thread closes the listener within one pause.
void arreterServeur(WifiRuntime& rt);

// Connection threads alive now (tests watch the bound with it).
std::size_t connexionsEnCours(WifiRuntime& rt);
// Body bytes reserved by the connections reading a large body now.
std::size_t octetsCorpsEnLecture(WifiRuntime& rt);

// The requested port and the nine following, never 65535 or beyond.
std::vector<std::uint16_t> portsCandidats(std::uint16_t portDemande);
// IPv4, not 0.0.0.0, not 127.x.x.x, not 169.254.x.x.
bool adresseAcceptable(std::uint32_t adresse);
// The first acceptable local address towards one of the targets ("a.b.c.d:port"), else "127.0.0.1".
std::string decouvrirAdresseLocale(const std::vector<std::string>& cibles);

}  // namespace lumivane::lan
