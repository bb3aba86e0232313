#pragma once
// Every limit and fixed value of the LAN server, in one place.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumivane::lan {

inline constexpr std::uint16_t kPortParDefaut = 47820;
inline constexpr int kPortsEssayes = 10;                 // the requested port and the nine following
inline constexpr std::uint32_t kPortPlafondExclu = 65535;  // a port walk never reaches 65535
inline constexpr int kDelaiSocketMs = 5000;              // each read and each write of a connection
inline constexpr std::size_t kMorceauLecture = 4096;
inline constexpr std::size_t kLimiteEnTete = 65535;      // more held without the blank line: give up
inline constexpr std::size_t kLimiteCorps = 4194304;     // 4 MiB; larger declared lengths are cut to it
// A whole request (header block and body) must arrive within this, whatever each read takes.
inline constexpr int kDelaiRequeteMs = 10000;
// Bodies being read at once, all connections together; a body that would pass it is refused
// before it is read. Bodies up to kCorpsToujoursAdmis are not counted (like a header block).
inline constexpr std::size_t kBudgetCorps = 64u * 1024 * 1024;
inline constexpr std::size_t kCorpsToujoursAdmis = 65536;
// Writing a response, all of it; and reading what a client still sends after it, before closing.
inline constexpr int kDelaiReponseMs = 30000;
inline constexpr int kDelaiVidageMs = 1000;
inline constexpr std::size_t kMorceauEcriture = 65536;
inline constexpr int kAttenteFilLibreMs = 5000;          // a connection thread waits this long for the next one
inline constexpr std::size_t kFilsLibresMax = 32;        // connection threads kept waiting at most
inline constexpr int kPauseAttenteMs = 30;               // listener idle: no connection waits
inline constexpr int kPauseErreurMs = 60;                // after any other accept error
// Connections served at once. A newcomer beyond this takes the place of the connection that has
// been reading its request for the longest; when every place is answering, it is closed at once.
inline constexpr std::size_t kConnexionsSimultaneesMax = 768;
// JSON nested deeper than this is read as invalid: copying and writing JSON recurse, and a body of
// 4 MiB of "[" would otherwise exhaust a thread's stack.
inline constexpr std::size_t kProfondeurJsonMax = 256;

inline constexpr std::string_view kMetaHoteWifi = R"(<meta name="zerpal-wifi-host" content="1" />)";
inline constexpr std::string_view kDossierSecours = "../dist";

// Sessions.
inline constexpr std::uint64_t kDureeSessionMs = 86400000;   // 24 hours from creation
inline constexpr std::uint64_t kInactiviteMaxMs = 300000;    // 5 minutes since the last activity
inline constexpr std::size_t kLongueurLibelleAppareil = 80;  // Unicode scalar values
inline constexpr std::size_t kOctetsJeton = 32;              // 64 hexadecimal characters

// Ended sessions stay in the state file this long after their last activity.
inline constexpr std::uint64_t kGardeSessionsTermineesMs = 86400000;

// Mutations.
inline constexpr std::size_t kOperationsAppliqueesGardees = 1000;

// State file.
inline constexpr std::string_view kNomFichierEtat = "wifi_state.json";
inline constexpr std::string_view kDossierEditeur = "ZERPAL";
inline constexpr std::string_view kNomPaquetParDefaut = "com.zerpal.app";

}  // namespace lumivane::lan
