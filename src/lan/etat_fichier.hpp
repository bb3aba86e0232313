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

// The refusal of a damaged state file, naming it and what to do.
std::string messageFichierEtatEndommage(const std::filesystem::path& chemin, std::string_view erreur);

// Restores what the file holds (start only): live sessions, applied identifiers, the larger
// revision, and the queue, which is laid over the tables again. A missing or unreadable file
// changes nothing. A file that is there but is not JSON (cut short by a crash or a full disk)
// changes nothing either and is refused: the answer is the message for the start to return, and
// the file is kept as it is, never replaced by an empty state.
std::optional<std::string> lireFichierEtat(WifiRuntime& rt, std::uint64_t maintenant);

}  // namespace lumivane::lan
