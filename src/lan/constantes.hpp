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
inline constexpr int kPauseAttenteMs = 30;               // listener idle: no connection waits
inline constexpr int kPauseErreurMs = 60;                // after any other accept error
// Connection threads alive at once; a connection beyond this is closed at once, without a reply.
// High enough that hundreds of idle clients (each gone after its time-out) leave room for real ones.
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

// Mutations.
inline constexpr std::size_t kOperationsAppliqueesGardees = 1000;

// State file.
inline constexpr std::string_view kNomFichierEtat = "wifi_state.json";
inline constexpr std::string_view kDossierEditeur = "ZERPAL";
inline constexpr std::string_view kNomPaquetParDefaut = "com.zerpal.app";

}  // namespace lumivane::lan
