#pragma once
// The data side of the server: the snapshot a secondary device reads, the mutations it sends (role,
// completeness, idempotence, version conflict), the owner's snapshot taken over, and the queue the
// main device pulls. Every function here expects the caller to hold the lock of the WifiRuntime.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lan/http.hpp"
#include "lan/wifi_runtime.hpp"

namespace lumivane::lan {

Reponse repondreSnapshot(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);
Reponse repondreMutation(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant);

// Takes over the keys of the owner's snapshot that hold the expected type, lays the queue over the
// new tables, and raises the revision by one whatever was taken over. A revision at the top of its
// range cannot be raised: nothing is taken over and the answer is false.
bool appliquerSnapshot(WifiRuntime& rt, const Json& snapshot);

// Keeps the text of a snapshot just applied, for `reprendreSnapshotIdentique`.
void retenirSnapshot(WifiRuntime& rt, std::string texte, const Json& snapshot);
// When `texte` is the last snapshot kept and nothing changed on the server since, takes it over
// again without reading it (the same state as `appliquerSnapshot` would leave) and returns true.
bool reprendreSnapshotIdentique(WifiRuntime& rt, std::string_view texte);
// The same, for a snapshot the owner names by the revision its push left instead of sending its
// text again: taken over only while that push is still the last one kept and nothing changed since.
bool reprendreSnapshotDeRevision(WifiRuntime& rt, std::uint64_t revision);

// Lays queued changes over tables, oldest first: an upsert replaces the record with the same id or
// is appended, a delete removes every record with that id. Laying the same queue twice changes
// nothing more.
void poserFileSurTables(std::map<std::string, Json>& tables, const std::vector<Json>& file);

// The queue, oldest first; the state keeps an empty one.
std::vector<Json> prendreFile(WifiRuntime& rt);

// Rights of an account's role on the server: only these roles may write or delete; any other or
// missing role reads only.
bool rolePeutEcrire(const std::string& role);
bool rolePeutSupprimer(const std::string& role);

}  // namespace lumivane::lan
