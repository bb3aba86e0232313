#pragma once
// The state file "wifi_state.json": sessions, applied operation identifiers, the queue of
// accepted changes not yet pulled, and the revision survive a restart of the program.
// Every function here expects the caller to hold the lock of the WifiRuntime.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lan/wifi_runtime.hpp"

namespace lumivane::lan {

// Folder name from the application identifier: characters other than ASCII letters, digits,
// space, "_", "-" and "." become "_"; trimmed; outer dots removed; empty or ".." gives the default.
std::string nomDossierPaquet(std::string_view identifiant_paquet);

// <local data folder>/ZERPAL/<folder name>/wifi_state.json, or nothing without a data folder.
std::optional<std::filesystem::path> cheminFichierEtat(const WifiRuntime& rt);

// {applied_op_uuids, mutations, revision, sessions}. Sessions whose last activity (or creation) is
// more than a day old have ended long ago and are left out: months of logins, or a flood of them,
// cannot grow the file without bound. Memory keeps them while the process runs.
Json objetFichierEtat(const WifiRuntime& rt, std::uint64_t maintenant);

// Replaces the file atomically. A failure is silent: the caller carries on as if it had succeeded.
// Nothing is written while the file on disk was refused as damaged.
void ecrireFichierEtat(const WifiRuntime& rt, std::uint64_t maintenant);

// Beside the state file: "wifi_state.endommage-<date>_<time>.json" (UTC), numbered when taken.
std::filesystem::path cheminFichierEndommage(const std::filesystem::path& chemin, std::uint64_t maintenant);

// What the owner is told when the state file is damaged: kept aside under `copie`, or (it could
// not be moved) left where it is and never written over.
std::string messageFichierEtatMisDeCote(const std::filesystem::path& copie);
std::string messageFichierEtatEndommage(const std::filesystem::path& chemin, std::string_view erreur);

// Restores what the file holds (start only): live sessions, applied identifiers, the larger
// revision, and the queue, which is laid over the tables again. A missing or unreadable file
// changes nothing. A file that is there but holds no JSON object (cut short by a crash or a full
// disk) is moved aside whole, and the state goes on as with no file; the answer is then the
// notice for the owner. Nothing of it is ever destroyed.
std::optional<std::string> lireFichierEtat(WifiRuntime& rt, std::uint64_t maintenant);

}  // namespace lumivane::lan
